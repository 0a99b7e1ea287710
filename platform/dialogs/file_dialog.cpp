// The file-open dialog: its template, the listing of a folder under a filter, entering
// folders, and taking a typed or chosen name with the default extension and the checks.
#include "platform/dialogs/file_dialog.h"

#include <algorithm>
#include <cctype>
#include <strings.h>

#include "platform/dialogs/dialog.h"
#include "platform/dialogs/msgbox.h"
#include "platform/files.h"
#include "platform/window.h"

namespace plat {
namespace {

// The texts the dialog shows.
constexpr char kNoFolderText[] = "This folder cannot be read.";
// Format puts the path in place of the first "%s", so this text and the next must each contain
// one.
constexpr char kNoFileText[] = "%s\nThis file does not exist.";
// The number in the text is written out by hand and has to agree with kMaxFilePath, which Take
// checks against.
constexpr char kTooLongText[] = "This path is longer than 259 characters:\n%s";

// Dialog units.
constexpr int kWidth = 300;
// The lowest control, the filter list, ends at 148 + 22 = 170, which leaves 8 units below it.
constexpr int kHeight = 178;

DialogTemplate MakeTemplate(const std::string& title) {
  // The edit and the filter list share this width, 300 - 60 - 64 = 176: they start at 60 and end
  // at 236, 7 units short of the buttons at 243.
  const int field = kWidth - 60 - 64;
  auto control = [](ControlKind kind, int id, const char* text, int x, int y, int w, int h, uint32_t style = 0) {
    return ControlTemplate{kind, id, text, x, y, w, h, style};
  };
  DialogTemplate t;
  t.name = kFileDialogTemplate;
  t.caption = title;
  t.width = kWidth;
  t.height = kHeight;
  // The name edit comes first, so it has the keyboard at the start; a label's key goes to
  // the control after it.
  t.controls = {
      control(ControlKind::Static, -1, "Look in:", 7, 7, 40, 8),
      control(ControlKind::Static, kFileFolderText, "", 50, 7, kWidth - 57, 8, kStaticNoPrefix),
      control(ControlKind::Static, -1, "File &name:", 7, 134, 50, 8),
      control(ControlKind::Edit, kFileName, "", 60, 132, field, 12, kEditAutoScroll),
      control(ControlKind::ListBox, kFileList, "", 7, 19, kWidth - 14, 100, kListVerticalScroll | kListNotify),
      control(ControlKind::Static, kFileNote, "", 7, 121, kWidth - 14, 8, kStaticNoPrefix),
      control(ControlKind::Static, -1, "Files of &type:", 7, 150, 52, 8),
      control(ControlKind::ListBox, kFileFilters, "", 60, 148, field, 22, kListVerticalScroll | kListNotify),
      control(ControlKind::DefaultButton, 1, "OK", kWidth - 57, 132, 50, 14),
      control(ControlKind::PushButton, 2, "Cancel", kWidth - 57, 150, 50, 14),
  };
  return t;
}

// Empty parts are kept: "a;;b" gives "a", "" and "b", and an empty text gives one empty part.
// Normal skips such parts itself.
std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  // The bound is inclusive so that a text ending in the separator still yields its last, empty
  // part; the loop ends once start is one past the size.
  while (start <= text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::string_view::npos) end = text.size();
    parts.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// An absolute path with "." and ".." taken out and '\' as '/'.
std::string Normal(std::string path, const std::string& base) {
  // The separators are unified first, because the test for an absolute path and the split below
  // know only '/'.
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.empty() || path[0] != '/') path = base + "/" + path;
  std::vector<std::string> kept;
  for (std::string& part : Split(path, '/')) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // A ".." at the root has nothing to take away and stays at the root: "/a/../../b" becomes
      // "/b".
      if (!kept.empty()) kept.pop_back();
    } else {
      kept.push_back(std::move(part));
    }
  }
  std::string out;
  for (const std::string& part : kept) out += "/" + part;
  // When every part has cancelled out, the result is the root, so a path from here always starts
  // with '/'.
  return out.empty() ? "/" : out;
}

// A path inside the working folder relative to it, any other as it is.
std::string Relative(const std::string& path) {
  std::string here = Normal(CurrentFolder(), "/");
  // From the root every absolute path is inside the working folder, and only the leading '/' goes.
  // The general test below would look for a second '/' after it and fail.
  if (here == "/") return path.substr(1);
  // The character after the prefix must be '/', or "/work2/a.tga" would count as inside "/work".
  if (path.size() > here.size() && path.compare(0, here.size(), here) == 0 && path[here.size()] == '/')
    return path.substr(here.size() + 1);
  return path;
}

// This also drops "." and ".." should a listing contain them, so the way up that Fill adds is not
// doubled.
bool Hidden(const std::string& name) { return !name.empty() && name[0] == '.'; }

// Names that differ only in case fall back to a plain comparison, so "A" and "a" are never equal
// for the sort and their order does not depend on how the folder was read.
bool LessIgnoringCase(const std::string& a, const std::string& b) {
  int order = strcasecmp(a.c_str(), b.c_str());
  return order != 0 ? order < 0 : a < b;
}

// The text is inserted as it is and not read as a format, so a '%' in a file name does no harm. A
// format without "%s" would make replace throw.
std::string Format(const char* format, const std::string& text) {
  std::string out(format);
  out.replace(out.find("%s"), 2, text);
  return out;
}

// One run of the dialog.
struct Run {
  // Only a reference to the options is kept, so they must outlive the run; ChooseFile ensures this
  // by not returning before the dialog has ended.
  Run(const FileDialogOptions& o, std::string start) : options(o), folder(std::move(start)) {}

  const FileDialogOptions& options;
  std::string folder;  // absolute
  // Index into options.filters; with no filters it stays 0 and Matches returns before using it.
  int filter = 0;
  // What each line of the list is: ".." (parent), a folder or a file.
  struct Line {
    // The bare name, without the brackets that the list shows around folders, so it can be used as
    // a path.
    std::string name;
    bool folder;
  };
  // Element i describes row i of the list control. Command looks rows up by this index, so both
  // must be filled together and in the same order.
  std::vector<Line> lines;
  // Stays empty until Take accepts a name, which is how ChooseFile tells a choice from a cancelled
  // dialog.
  std::optional<std::string> result;

  bool Matches(const std::string& name) const {
    if (options.filters.empty()) return true;
    // One matching pattern is enough: "*.tga;*.bmp" accepts both "a.tga" and "a.bmp".
    for (const std::string& pattern : Split(options.filters[filter].pattern, ';'))
      if (MatchesFilePattern(name, pattern)) return true;
    return false;
  }

  // Rebuilds the list from the current folder and filter; it runs at the start, on entering a
  // folder and on a change of filter.
  void Fill(Window dialog) {
    ListReset(dialog, kFileList);
    lines.clear();
    std::vector<FolderEntry> entries;
    bool readable = ReadFolder(folder, &entries);
    SetItemText(dialog, kFileFolderText, folder);
    SetItemText(dialog, kFileNote, readable ? "" : kNoFolderText);
    // The way up stays, so that a folder that cannot be read can be left.
    if (folder != "/") lines.push_back({"..", true});
    std::vector<Line> folders, files;
    for (FolderEntry& e : entries) {
      // The filter applies to files only; folders are listed whatever their names, so that one can
      // still walk through them.
      if (Hidden(e.name)) continue;
      if (e.folder) folders.push_back({std::move(e.name), true});
      else if (Matches(e.name)) files.push_back({std::move(e.name), false});
    }
    auto byName = [](const Line& a, const Line& b) { return LessIgnoringCase(a.name, b.name); };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    lines.insert(lines.end(), folders.begin(), folders.end());
    lines.insert(lines.end(), files.begin(), files.end());
    for (const Line& line : lines) ListAdd(dialog, kFileList, line.folder ? "[" + line.name + "]" : line.name);
  }

  void Enter(Window dialog, const std::string& path) {
    // The new folder is worked out before Fill runs, because path may refer to a name inside
    // lines, which Fill clears. Entering ".." from "/a/b" gives "/a/b/.." and so "/a".
    folder = Normal(path, folder);
    Fill(dialog);
  }

  // OK with the typed text, or a double click on a file: a folder is entered, any other name
  // is the file chosen once it passes the checks.
  void Take(Window dialog, const std::string& typed) {
    std::string path = MapPath(Normal(typed, folder));
    if (FolderExists(path)) {
      Enter(dialog, path);
      SetItemText(dialog, kFileName, "");
      return;
    }
    std::string last = path.substr(path.rfind('/') + 1);
    // Only the last part is searched for a dot, so a dot in a folder's name does not count:
    // "v1.0/pic" with the extension "tga" becomes "v1.0/pic.tga". The folder test comes earlier,
    // so a folder's name never gets an extension.
    if (!options.defaultExtension.empty() && last.find('.') == std::string::npos)
      path = MapPath(path + "." + options.defaultExtension);
    if (options.mustExist && !FileExists(path)) {
      ShowMessageBox(dialog, Format(kNoFileText, typed), options.title);
      return;
    }
    std::string chosen = Relative(path);
    // The limit applies to the path as it is handed back, so a long absolute path can pass once it
    // is shortened to a relative one.
    if (chosen.size() > kMaxFilePath) {
      ShowMessageBox(dialog, Format(kTooLongText, chosen), options.title);
      return;
    }
    result = chosen;
    EndDialog(dialog, 1);
  }

  void Command(Window dialog, int id, int code) {
    // The selection may be negative when no row is chosen, so each use of lines[line] below
    // depends on onLine.
    int line = ListSelection(dialog, kFileList);
    bool onLine = line >= 0 && line < static_cast<int>(lines.size());
    if (id == kFileList && onLine && code == kNotifySelectionChanged && !lines[line].folder) {
      SetItemText(dialog, kFileName, lines[line].name);
    } else if (id == kFileList && onLine && code == kNotifyDoubleClicked) {
      if (lines[line].folder) Enter(dialog, lines[line].name);
      else Take(dialog, lines[line].name);
    } else if (id == kFileFilters && code == kNotifySelectionChanged) {
      int chosen = ListSelection(dialog, kFileFilters);
      if (chosen >= 0) {
        filter = chosen;
        Fill(dialog);
      }
    } else if (id == 1 && code == kNotifyClicked) {
      // Typed text wins over the list; a selected folder is entered only when the edit is empty.
      // With neither, OK does nothing and the dialog stays open.
      std::string typed = ItemText(dialog, kFileName, 4096);
      if (!typed.empty()) Take(dialog, typed);
      else if (onLine && lines[line].folder) Enter(dialog, lines[line].name);
    } else if (id == 2 && code == kNotifyClicked) {
      EndDialog(dialog, 2);
    }
  }
};

LResult FileDialogProc(Window dialog, uint32_t message, WParam wParam, LParam lParam) {
  if (message == kMsgInitDialog) {
    auto* run = reinterpret_cast<Run*>(lParam);
    // The pointer is kept with the window because only the initial message carries it in lParam;
    // later messages fetch it back.
    SetWindowData(dialog, run);
    for (const FileFilter& f : run->options.filters) ListAdd(dialog, kFileFilters, f.label + " (" + f.pattern + ")");
    ListSetSelection(dialog, kFileFilters, run->options.filters.empty() ? -1 : 0);
    run->Fill(dialog);
    std::string name = run->options.name;
    std::replace(name.begin(), name.end(), '\\', '/');
    // Only the part after the last '/' is shown, as ChooseFile has already opened the folder part.
    // Without a '/', rfind gives npos, and npos + 1 wraps to 0, which keeps the whole name.
    SetItemText(dialog, kFileName, name.substr(name.rfind('/') + 1));
    return 1;
  }
  auto* run = static_cast<Run*>(WindowData(dialog));
  // Commands that arrive before the initial message has stored the run are left unhandled.
  if (message != kMsgCommand || !run) return 0;
  // The low 16 bits hold the control's id and the bits above them the notification code.
  run->Command(dialog, static_cast<int>(wParam & 0xFFFF), static_cast<int>(wParam >> 16));
  return 1;
}

}  // namespace

bool MatchesFilePattern(std::string_view name, std::string_view pattern) {
  // Taken as a special case because the matching below would demand a dot and refuse a name such
  // as "README".
  if (pattern == "*.*") return true;
  // Greedy match with one point to go back to: the last '*' seen.
  size_t n = 0, p = 0, starAt = std::string_view::npos, resumeAt = 0;
  // The casts matter: tolower is undefined for negative values, which plain char can give for
  // bytes above 127.
  auto same = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  };
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || same(pattern[p], name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starAt = p++;
      resumeAt = n;
    } else if (starAt != std::string_view::npos) {
      // On a mismatch the last '*' takes in one more character and matching resumes after it. For
      // "aab" against "*ab", the first try fails at the second 'a', then the star covers one 'a'
      // and "ab" matches.
      p = starAt + 1;
      n = ++resumeAt;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The name is used up here, so any pattern left over means no match: "a.tg" does not match
  // "*.tga".
  return p == pattern.size();
}

std::optional<std::string> ChooseFile(Window owner, const FileDialogOptions& options) {
  std::string here = CurrentFolder();
  Run run(options, Normal(options.folder.empty() ? "." : options.folder, here));
  std::string name = options.name;
  std::replace(name.begin(), name.end(), '\\', '/');
  // The slash stays in the cut, so "/a.tga" opens "/"; an empty string would have meant the
  // working folder.
  if (size_t slash = name.rfind('/'); slash != std::string::npos)
    run.folder = MapPath(Normal(name.substr(0, slash + 1), here));
  // The run lives on this stack frame and the dialog holds only its address, which works because
  // DialogBox returns after the dialog has ended.
  DialogBox(MakeTemplate(options.title), owner, FileDialogProc, reinterpret_cast<LParam>(&run));
  return run.result;
}

}  // namespace plat
