// The builder's appends: six files opened "ab", each write checked, and the cut back on failure.
#include "tools/tavlinabuild/list_appender.h"

#include "core/bin_chunk.h"
#include "platform/files.h"

namespace tavlinabuild {
namespace {

// Six files grow together or not at all. Open notes whether each file existed and how long it was,
// then opens them for appending; the append methods write through two indexed pairs and two raw
// streams, passing their results through one shared failure counter. A failed append leaves its
// partial bytes in place, so the caller has to call Abandon, which closes the streams first and
// then uses the noted sizes to undo the growth. Close ends a good build and keeps what was
// written.
int gFailAppend = 0;

// True when the test hook makes this append fail.
bool HookFails() { return gFailAppend > 0 && --gFailAppend == 0; }

}  // namespace

void FailAppendForTest(int nth) { gFailAppend = nth; }

TListAppender::TListAppender(const TNames& names)
    : names_(names),
      pictures_(names.data.c_str(), names.index.c_str(), lists::kIndexRecordBytes, lists::kPictureOffsetField, 0),
      animations_(names.animData.c_str(), names.animIndex.c_str(), lists::kIndexRecordBytes,
                  lists::kAnimationOffsetField, 0) {}

// Closes without cutting back, so bytes already appended stay unless Abandon ran before.
TListAppender::~TListAppender() { CloseAll(); }

bool TListAppender::Open(FILE* err) {
  starts_.clear();
  for (const std::string* name : {&names_.data, &names_.index, &names_.icon, &names_.cube, &names_.animData,
                                  &names_.animIndex}) {
    // Noted before any "ab" open, because that mode creates a missing file and would hide that it
    // was not there. An existing empty file gets existed = true with size 0, so Abandon keeps it.
    TStart start{*name, false, 0};
    if (FILE* file = plat::OpenFile(*name, "rb")) {
      start.existed = true;
      start.size = plat::FileSize(file);
      std::fclose(file);
    }
    starts_.push_back(start);
  }
  icons_ = plat::OpenFile(names_.icon, "ab");
  if (!icons_) {
    std::fprintf(err, "Cannot open icon file for appending, \n%s\n", names_.icon.c_str());
  } else if (!(cubes_ = plat::OpenFile(names_.cube, "ab"))) {
    std::fprintf(err, "Cannot open cube file for appending\n%s\n", names_.cube.c_str());
  } else if (pictures_.Open("ab") != 0) {
    std::fprintf(err, "Cannot open %s or %s for appending\n", names_.data.c_str(), names_.index.c_str());
  } else if (animations_.Open("ab") != 0) {
    std::fprintf(err, "Cannot open %s or %s for appending\n", names_.animData.c_str(), names_.animIndex.c_str());
  } else {
    return true;
  }
  Abandon(err);
  return false;
}

bool TListAppender::Counted(FILE* err, const std::string& name) {
  if (!HookFails()) return true;
  std::fprintf(err, "Cannot append to %s\n", name.c_str());
  return false;
}

bool TListAppender::AppendRaw(FILE* file, const std::string& name, const void* bytes, size_t size, FILE* err) {
  // A count of 1 means this very append is due to fail, so half its bytes go out first to leave a
  // torn write. After FailAppendForTest(3), a picture's indexed record takes the count to 2, its
  // icon to 1, and its cube is then written by half and refused.
  size_t part = gFailAppend == 1 ? size / 2 : size;
  // The flush brings out a failure of the buffered write here, while the append can still be
  // reported.
  if (std::fwrite(bytes, 1, part, file) != part || std::fflush(file) != 0) {
    std::fprintf(err, "Cannot append to %s\n", name.c_str());
    return false;
  }
  return Counted(err, name);
}

bool TListAppender::AppendPicture(lists::TPictureIndex record, const std::vector<uint8_t>& data,
                                  const std::vector<uint8_t>& icon, const lists::TCube& cube, FILE* err) {
  uint8_t head[lists::kIndexRecordBytes];
  lists::EncodePictureIndex(record, head);
  // Writing at index GetCount() puts the record after the last one.
  int result = pictures_.WriteRecord(pictures_.GetCount(), head, data.data(), static_cast<int>(data.size()));
  if (result != 0) {
    // Results of -4 and below are reported against the data file, other nonzero ones against the
    // index file.
    std::fprintf(err, "Cannot append to %s\n", result <= -4 ? names_.data.c_str() : names_.index.c_str());
    return false;
  }
  if (!Counted(err, names_.data)) return false;
  uint8_t box[lists::kCubeBytes];
  lists::EncodeCube(cube, box);
  // The && keeps the cube from being written once the icon has failed.
  return AppendRaw(icons_, names_.icon, icon.data(), icon.size(), err) &&
         AppendRaw(cubes_, names_.cube, box, sizeof box, err);
}

bool TListAppender::AppendAnimation(lists::TAnimationIndex record, const std::vector<lists::TFrame>& frames,
                                    FILE* err) {
  uint8_t head[lists::kIndexRecordBytes];
  lists::EncodeAnimationIndex(record, head);
  std::vector<uint8_t> data = lists::EncodeFrames(frames);
  int result = animations_.WriteRecord(animations_.GetCount(), head, data.data(), static_cast<int>(data.size()));
  if (result != 0) {
    std::fprintf(err, "Cannot append to %s\n", result <= -4 ? names_.animData.c_str() : names_.animIndex.c_str());
    return false;
  }
  return Counted(err, names_.animData);
}

void TListAppender::CloseAll() {
  pictures_.Close();
  animations_.Close();
  if (icons_) std::fclose(icons_);
  if (cubes_) std::fclose(cubes_);
  // Cleared so that the destructor can run this again after Abandon without closing a stream
  // twice.
  icons_ = cubes_ = nullptr;
}

bool TListAppender::Close(FILE* err) {
  pictures_.Close();
  animations_.Close();
  bool ok = true;
  for (auto [file, name] : {std::pair{&icons_, &names_.icon}, std::pair{&cubes_, &names_.cube}}) {
    // fclose gives up the stream even when it fails, so the member is cleared through its address
    // either way.
    if (*file && std::fclose(*file) != 0) {
      std::fprintf(err, "Cannot append to %s\n", name->c_str());
      ok = false;
    }
    *file = nullptr;
  }
  return ok;
}

void TListAppender::Abandon(FILE* err) {
  CloseAll();
  for (const TStart& start : starts_) {
    if (!start.existed) {
      plat::RemoveFile(start.name);
      continue;
    }
    FILE* file = plat::OpenFile(start.name, "rb");
    long now = file ? plat::FileSize(file) : -1;
    if (file) std::fclose(file);
    // Removes the tail: a file noted at 1000 bytes and now 1400 long loses 400 bytes from offset
    // 1000.
    if (now > start.size && !BinChunk().Cut(nullptr, start.size, now - start.size, start.name.c_str())) {
      std::fprintf(err, "Cannot cut %s back to %ld bytes\n", start.name.c_str(), start.size);
    }
  }
}

}  // namespace tavlinabuild
