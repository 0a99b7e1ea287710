// The builder's TGA reading: the header and its checks, the rows, and the grabs kept while needed.
#include "tools/tavlinabuild/grab.h"

#include "core/targa.h"
#include "platform/files.h"
#include "tools/lists/list_formats.h"
#include "tools/lists/targa_rules.h"

namespace tavlinabuild {
namespace {

constexpr const char* kCorrupt = "TGA file is corrupt (or else I am)";

// Opens the file and reads its header: the first 12 bytes, width and height, depth and
// descriptor, then the identification field and colour map are skipped. The file stands at
// the first row; null (with the text printed) when it does not get there.
FILE* OpenTarga24(const std::string& path, FILE* err, TTargaHeader& header) {
  FILE* file = plat::OpenFile(path, "rb");
  if (!file) {
    std::fprintf(err, "Error opening %s\n", path.c_str());
    return nullptr;
  }
  uint8_t bytes[kTargaHeaderSize];
  const char* text = nullptr;
  if (std::fread(bytes, 1, 12, file) != 12) {
    std::fprintf(err, "Error reading header %s\n", path.c_str());
  } else if (std::fread(bytes + 12, 1, 4, file) != 4 || std::fread(bytes + 16, 1, 2, file) != 2) {
    text = "File does not contain a valid header";
  } else {
    header = DecodeTargaHeader(bytes);
    lists::TTargaRefusal refusal = lists::CheckTargaHeader(header, false);
    if (refusal != lists::TTargaRefusal::None) {
      std::fprintf(err, "%s: %s\n", lists::TargaRefusalText(refusal, header).c_str(), path.c_str());
    } else if (header.BytesBeforePixels() > 0 && std::fseek(file, header.BytesBeforePixels(), SEEK_CUR) != 0) {
      text = kCorrupt;
    } else {
      return file;
    }
  }
  if (text) std::fputs(text, err);
  std::fclose(file);
  return nullptr;
}

}  // namespace

bool CheckTarga24(const std::string& path, FILE* err, int& width, int& height) {
  TTargaHeader header;
  FILE* file = OpenTarga24(path, err, header);
  if (!file) return false;
  long rows = std::ftell(file);
  long size = plat::FileSize(file);
  std::fclose(file);
  if (rows < 0 || size < rows || size - rows < 3L * header.width * header.height) {
    std::fputs(kCorrupt, err);
    return false;
  }
  width = header.width;
  height = header.height;
  return true;
}

bool ReadTarga24(const std::string& path, int flip, TGrab& grab, FILE* err) {
  TTargaHeader header;
  FILE* file = OpenTarga24(path, err, header);
  if (!file) return false;
  grab.width = header.width;
  grab.height = header.height;
  grab.pixels.assign(static_cast<size_t>(grab.width) * grab.height, 0);
  std::vector<uint8_t> row(static_cast<size_t>(grab.width) * 3);
  for (int i = 0; i < grab.height; ++i) {
    if (std::fread(row.data(), 1, row.size(), file) != row.size()) {
      std::fputs(kCorrupt, err);
      std::fclose(file);
      return false;
    }
    uint16_t* out = grab.pixels.data() + static_cast<size_t>(flip ? grab.height - 1 - i : i) * grab.width;
    for (int x = 0; x < grab.width; ++x) out[x] = lists::Pack565(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
  }
  std::fclose(file);
  return true;
}

const TGrab* TGrabCache::Get(const std::string& path) {
  auto found = grabs_.find(path);
  if (found != grabs_.end()) return &found->second;
  TGrab grab;
  if (!ReadTarga24(path, 0, grab, err_)) return nullptr;
  return &grabs_.emplace(path, std::move(grab)).first->second;
}

void TGrabCache::Done(int entry) {
  for (auto it = grabs_.begin(); it != grabs_.end();) {
    auto use = lastUse_.find(it->first);
    if (use == lastUse_.end() || use->second <= entry) {
      it = grabs_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace tavlinabuild
