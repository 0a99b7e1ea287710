// The file-open dialog of the tools: a folder's subfolders and the files that match the
// chosen filter, a name to type, OK and Cancel. It only chooses a name; it never writes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace plat {

struct FileFilter {
  std::string label;    // "Targa Files"
  std::string pattern;  // "*.tga"; several separated by ';'; letter case is ignored
};

struct FileDialogOptions {
  std::string title;
  std::vector<FileFilter> filters;  // the first is chosen at the start; none: every file
  std::string folder = ".";         // where the dialog opens
  // The name typed at the start. With a folder in it ("pics\\a.tga") the dialog opens there
  // instead, so a path chosen before can be handed back.
  std::string name;
  std::string defaultExtension;     // "tga": added to a typed name that has no extension
  bool mustExist = false;           // a name of no existing file is refused with a box
};

// The dialog's template name and its controls' ids, for scripts (QueueDialogScript): OK is
// 1 and Cancel 2.
inline constexpr char kFileDialogTemplate[] = "FILE_OPEN";
constexpr int kFileFolderText = 1100;  // the folder shown
constexpr int kFileList = 1101;        // "[..]", the folders as "[name]", then the files
constexpr int kFileNote = 1102;        // says when the folder cannot be read
constexpr int kFileName = 1103;        // the name edit
constexpr int kFileFilters = 1104;     // the filter choice, a short list

// The longest path handed back (the tools keep paths in 260 characters).
constexpr size_t kMaxFilePath = 259;

// Runs the dialog over the owner. A double click enters a folder or chooses a file; OK (or
// Return) takes the typed name, in which '\' separates folders and letter case is matched as
// the layer maps names: a folder's name enters it, any other is the file chosen. Returns the
// path chosen, relative to the working folder when the file lies inside it, else absolute;
// nothing on Cancel, Escape or the close box.
std::optional<std::string> ChooseFile(Window owner, const FileDialogOptions& options);

// Whether the name matches the pattern of '*' (any run) and '?' (any one character), letter
// case ignored; "*.*" matches every name, as "*" does.
bool MatchesFilePattern(std::string_view name, std::string_view pattern);

}  // namespace plat
