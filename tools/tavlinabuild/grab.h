// The builder's screen grabs: 24-bit TGA files read into 565 pixels in the file's row order.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace tavlinabuild {

// A grab as read: width x height 565 pixels, rows in the order the file stores them.
struct TGrab {
  int width = 0;
  int height = 0;
  std::vector<uint16_t> pixels;

  const uint16_t* Row(int y) const { return pixels.data() + static_cast<size_t>(y) * width; }
};

// Reads the header of an uncompressed 24-bit TGA (its identification field and colour map
// skipped) and checks that the file holds every row; prints the reader's texts on 'err'.
bool CheckTarga24(const std::string& path, FILE* err, int& width, int& height);
// Fills the grab; a nonzero flip stores the file's first row as the last. False, with the
// reader's text on 'err', when the file cannot be read whole.
bool ReadTarga24(const std::string& path, int flip, TGrab& grab, FILE* err);

// The grabs a build reads, each decoded once and dropped after the last entry that names it.
class TGrabCache {
 public:
  explicit TGrabCache(FILE* err) : err_(err) {}
  // Entry 'last' is the last one to name the path.
  void NoteUse(const std::string& path, int entry) { lastUse_[path] = entry; }
  // The grab of the path, read on first use; null when it cannot be read.
  const TGrab* Get(const std::string& path);
  // Drops the grabs no entry after 'entry' names.
  void Done(int entry);

 private:
  FILE* err_;
  std::map<std::string, int> lastUse_;
  std::map<std::string, TGrab> grabs_;
};

}  // namespace tavlinabuild
