# The build's boundary check: fails, naming file and line, when code reaches past the layers.
#   - SDL is included only under platform/sdl/.
#   - The system headers the platform layer owns, and the calls it owns (files, random numbers,
#     clocks, settings, ending the process, threads, shell commands), are used only in platform/
#     and by the test, fuzz and benchmark programs (tests/, fuzz/, bench/), which may use what
#     they need to drive and measure the game.
#   - shell/ is included only by shell/ (the game's main among it) and tests/.
#   - effects/ sits above the renderer: render/, core/ and platform/ never include it.
#   - The layer's internal headers (platform/internal.h, the backends' folders, the dialog
#     engine) are included only by platform/, tests/ and bench/ (benchmarks drive the headless
#     backend as tests do).
# Comments and string literals do not count. Usage: cmake -DROOT=<source folder> -P <this file>
cmake_minimum_required(VERSION 3.25)
cmake_policy(SET CMP0007 NEW)

set(owned_headers "unistd\\.h|sys/[a-z_/]+\\.h|pthread\\.h|dirent\\.h|fcntl\\.h|spawn\\.h|signal\\.h|csignal|malloc\\.h|dlfcn\\.h|poll\\.h|netdb\\.h|netinet/[a-z_]+\\.h|arpa/[a-z_]+\\.h|termios\\.h|sched\\.h|windows\\.h|chrono|thread|ctime|time\\.h|fstream|filesystem")
set(owned_calls "(^|[^A-Za-z0-9_.>:])(::|std::)?(fopen|freopen|rand|srand|time|clock|getenv|secure_getenv|exit|_exit|_Exit|quick_exit|abort|system)[ \t]*\\(")
set(owned_names "(^|[^A-Za-z0-9_])std::(chrono|thread|jthread|this_thread|filesystem|ifstream|ofstream|fstream)([^A-Za-z0-9_]|$)")
set(internal_headers "^platform/(internal\\.h|headless/|sdl/|dialogs/dialog_engine\\.h)")
set(include_line "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
# Lines worth a closer look: includes that could break a rule, and lines naming an owned call.
set(candidate "#[ \t]*include[ \t]*[<\"](SDL|shell/|effects/|platform/(internal|headless|sdl|dialogs/dialog_engine)|${owned_headers})|fopen|rand|time|clock|getenv|exit|abort|system|std::")

# Which rules a file's folder keeps.
function(folder_rules src)
  set(uses_layer OFF)
  set(uses_shell OFF)
  set(uses_internals OFF)
  if(src MATCHES "^(platform|tests|fuzz|bench)/")
    set(uses_layer ON)
  endif()
  if(src MATCHES "^(shell|tests)/")
    set(uses_shell ON)
  endif()
  if(src MATCHES "^(platform|tests|bench)/")
    set(uses_internals ON)
  endif()
  set(uses_layer ${uses_layer} PARENT_SCOPE)
  set(uses_shell ${uses_shell} PARENT_SCOPE)
  set(uses_internals ${uses_internals} PARENT_SCOPE)
endfunction()

# Text kept as one item of a list: the characters that would split or join items stand in.
macro(list_safe var)
  string(REPLACE ";" "@semicolon@" ${var} "${${var}}")
  string(REPLACE "[" "@open@" ${var} "${${var}}")
  string(REPLACE "]" "@close@" ${var} "${${var}}")
endmacro()
macro(list_restored var)
  string(REPLACE "@semicolon@" ";" ${var} "${${var}}")
  string(REPLACE "@open@" "[" ${var} "${${var}}")
  string(REPLACE "@close@" "]" ${var} "${${var}}")
endmacro()

# The source folders: everything under ROOT but build folders and hidden ones.
file(GLOB tops LIST_DIRECTORIES true RELATIVE ${ROOT} ${ROOT}/*)
set(sources)
foreach(top ${tops})
  if(top MATCHES "^(build|\\.|_deps)" OR NOT IS_DIRECTORY ${ROOT}/${top})
    continue()
  endif()
  file(GLOB_RECURSE found RELATIVE ${ROOT}
    ${ROOT}/${top}/*.cpp ${ROOT}/${top}/*.cc ${ROOT}/${top}/*.c ${ROOT}/${top}/*.h ${ROOT}/${top}/*.hpp)
  list(APPEND sources ${found})
endforeach()

# Why the line of the file breaks a rule, in *out_var*; empty when it keeps them all.
function(check_line src line out_var)
  folder_rules(${src})
  set(why "")
  if(line MATCHES "${include_line}")
    set(header "${CMAKE_MATCH_1}")
    if(header MATCHES "^SDL" AND NOT src MATCHES "^platform/sdl/")
      set(why "SDL is included only under platform/sdl/")
    elseif(header MATCHES "^(${owned_headers})$" AND NOT uses_layer)
      set(why "a system header the platform layer owns")
    elseif(header MATCHES "^shell/" AND NOT uses_shell)
      set(why "shell/ is included only by shell/ and tests/")
    elseif(header MATCHES "^effects/" AND src MATCHES "^(render|core|platform)/")
      set(why "effects/ is not included by render/, core/ or platform/")
    elseif(header MATCHES "${internal_headers}" AND NOT uses_internals)
      set(why "an internal header of the platform layer")
    endif()
  elseif(NOT uses_layer)
    # The code alone: character and string literals, then comments, taken out.
    string(REGEX REPLACE "'([^'\\\\]|\\\\.)'" "' '" code "${line}")
    string(REGEX REPLACE "\"([^\"\\\\]|\\\\.)*\"" "\"\"" code "${code}")
    string(REGEX REPLACE "/\\*.*\\*/" " " code "${code}")
    string(REGEX REPLACE "//.*$" "" code "${code}")
    if(code MATCHES "${owned_calls}" OR code MATCHES "${owned_names}")
      set(why "a call the platform layer owns")
    endif()
  endif()
  set(${out_var} "${why}" PARENT_SCOPE)
endfunction()

set(failures "")
foreach(src ${sources})
  # A quick look at the lines that could break a rule; most files have none.
  file(STRINGS ${ROOT}/${src} lines REGEX "${candidate}")
  set(suspect OFF)
  foreach(line IN LISTS lines)
    check_line(${src} "${line}" why)
    if(why)
      set(suspect ON)
      break()
    endif()
  endforeach()
  if(NOT suspect)
    continue()
  endif()
  # The whole file, line by line, for exact line numbers.
  file(READ ${ROOT}/${src} content)
  list_safe(content)
  string(REPLACE "\n" ";" content "${content}")
  set(number 0)
  foreach(line IN LISTS content)
    math(EXPR number "${number} + 1")
    list_restored(line)
    check_line(${src} "${line}" why)
    if(why)
      string(STRIP "${line}" shown)
      set(failure "${ROOT}/${src}:${number}: ${why}: ${shown}")
      list_safe(failure)
      list(APPEND failures "${failure}")
    endif()
  endforeach()
endforeach()

if(failures)
  list(LENGTH failures count)
  foreach(failure IN LISTS failures)
    list_restored(failure)
    message(NOTICE "${failure}")
  endforeach()
  message(FATAL_ERROR "The layering check found ${count} place(s) past the layers (above).")
endif()
