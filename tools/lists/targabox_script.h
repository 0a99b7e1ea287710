// The build script "targabox.asc" of a folder of screen grabs, in its current and its older form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lists {

inline constexpr const char* kScriptName = "targabox.asc";
constexpr int kMaxScriptEntries = 500;
// Current form: an entry's path (the folder typed, then its name) holds at most this many
// characters. Older form: a name holds at most kMaxOlderScriptName.
constexpr size_t kMaxScriptPath = 474;
constexpr size_t kMaxOlderScriptName = 74;

// The current form gives every entry three flag characters; the older form marks the start
// of an animation with a "*" before the name and has no other flags.
enum class TScriptForm { Current, Older };

struct TargaBoxEntry {
  int32_t x = 0, y = 0, w = 0, h = 0;  // the rectangle, relative to the box's corner (x1, y1)
  bool animationStart = false;
  bool hotFrame = false;
  bool pingPong = false;
  std::string name;  // as the script gives it, without the older form's "*"
};

struct TargaBoxScript {
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // the bounding box in grab pixels, corners inclusive
  std::vector<TargaBoxEntry> entries;
  int32_t rx = 0, ry = 0;  // the reference point, relative to (x1, y1)
  // The cube line as it stands: height, width, depth.
  int32_t cubeHeight = 0, cubeWidth = 0, cubeDepth = 0;

  int64_t BoxWidth() const { return int64_t{x2} - x1 + 1; }
  int64_t BoxHeight() const { return int64_t{y2} - y1 + 1; }
};

// Why a script was refused, and where (the line from 1). boxRead says that the bounding-box
// line was read whole before the error.
struct TScriptError {
  int line = 0;
  std::string text;
  bool boxRead = false;
};

// Reads a script. Items are separated by any white space; after the items of a data line the
// rest of its line is a remark. Lines whose very first character is "#" are skipped in runs
// at five places only: before the box line, before the entry count, before the first entry,
// before the reference point and before the cube line. A flag is one non-blank character,
// set when it is "*". Refused, with the line and a text: an item that is not a whole 32-bit
// number, an entry count outside 0 .. 500, a script that ends early, a name too long (the
// folder's length counts in the current form) or leaving the folder (absolute, or with "..").
bool ReadTargaBoxScript(std::string_view text, TScriptForm form, size_t folderLength, TargaBoxScript& script,
                        TScriptError& error);

// The runs of entries that make one animation each: a run begins at entry 0 and at every
// entry marked as an animation start, and ends before the next such entry.
struct TScriptRun {
  int first = 0;
  int count = 0;
};
std::vector<TScriptRun> AnimationRuns(const TargaBoxScript& script);

}  // namespace lists
