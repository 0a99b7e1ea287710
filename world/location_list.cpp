// Locations: load, save, add, remove, find by name, draw their names.
#include "world/location_list.h"

#include <strings.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "core/call_log.h"
#include "core/debug_log.h"
#include "core/little_endian.h"
#include "core/message_box.h"
#include "platform/files.h"
#include "render/debug_draw.h"
#include "render/screen_size.h"

// Keeps named world points in a vector and moves them to and from a little-endian file made of a
// 4-byte count and 24-byte records. The constructor fills the vector; adding and removing change
// memory only, and nothing reaches the disk until Save writes the whole list again. Slots are not
// erased: removing marks one free and adding takes the lowest free one, so the index of a point
// stays good while others come and go.
CLocationList* gLocations = nullptr;

namespace {
constexpr const char* kUnused = "Unused";
}

void TLocation::Store(uint8_t* record) const {
  StoreLe32(record, static_cast<uint32_t>(x));
  StoreLe32(record + 4, static_cast<uint32_t>(y));
  std::memset(record + 8, 0, kNameLength);
  std::memcpy(record + 8, name, std::strlen(name));
  record[23] = free;
}

void TLocation::Load(const uint8_t* record) {
  x = static_cast<int32_t>(LoadLe32(record));
  y = static_cast<int32_t>(LoadLe32(record + 4));
  std::memcpy(name, record + 8, kNameLength);
  // A stored name of 15 characters has no ending zero, so the sixteenth byte in memory supplies
  // it; the strlen in Store depends on it.
  name[kNameLength] = 0;
  free = record[23];
}

void TLocation::SetName(const char* text) {
  std::memset(name, 0, sizeof name);
  std::strncpy(name, text ? text : "", kNameLength);
}

void TLocation::MakeFree() {
  free = 1;
  SetName(kUnused);
}

// Places are worked out wide: a damaged file's point far off the world still gives an int.
void TLocation::GetCellPosition(int& xOut, int& yOut, int viewX, int viewY) const {
  // For point (100, 130) and view (0, 0), r is 128, placeX is 192 - 128 + 64 = 128 and, as 100 %
  // 64 = 36, stays there; yOut is 160. With x = 90 the remainder is 26, so placeX drops to 64.
  const int64_t r = int64_t{y} / 64 * 64;
  int64_t placeX = (r + x) / 64 * 64 - r - viewX + 64;
  if (x % 64 <= 32) placeX -= 64;
  xOut = static_cast<int>(std::clamp<int64_t>(placeX, INT_MIN, INT_MAX));
  yOut = static_cast<int>(std::clamp<int64_t>(r - viewY + 32, INT_MIN, INT_MAX));
}

void TLocation::DrawName(int viewX, int viewY) const {
  // The differences are taken in 64 bits so that a far-off point cannot wrap round into the
  // screen.
  const int64_t sx = int64_t{x} - viewX;
  const int64_t sy = int64_t{y} - viewY;
  if (sx >= 0 && sy >= 0 && sx < gScreenWidth && sy < gScreenHeight)
    DebugPrintAt(static_cast<int>(sx), static_cast<int>(sy), "%s", name);
}

CLocationList::CLocationList(const char* fileName, CCellManager* cells) : cells_(cells) {
  RecordCall("CLocationList(%s)", fileName);
  std::snprintf(fileName_, sizeof fileName_, "%s", fileName);
  if (!plat::FileExists(fileName_)) return;
  FILE* file = plat::OpenFile(fileName_, "rb");
  if (!file) ErrorBox("Can't open %s", fileName_);
  uint8_t head[4];
  const long size = plat::FileSize(file);
  int32_t count = 0;
  if (std::fread(head, 1, 4, file) == 4) count = static_cast<int32_t>(LoadLe32(head));
  // The count is checked against the records really there; what is whole is kept.
  const long room = size >= 4 ? (size - 4) / TLocation::kStoredSize : 0;
  // A 100-byte file has room for (100 - 4) / 24 = 4 records, so an announced 10 becomes 4 and a
  // negative count becomes 0. A count below the room is taken as it stands.
  if (count < 0 || count > room) {
    DebugLog("%s: %d locations announced, %ld present", fileName_, count, room);
    NoticeBox("The location file %s is damaged: %ld of %d locations read", fileName_, count < 0 ? 0L : room,
              count);
    count = count < 0 ? 0 : static_cast<int32_t>(room);
  }
  locations_.resize(count);
  uint8_t record[TLocation::kStoredSize];
  for (TLocation& location : locations_) {
    if (std::fread(record, 1, sizeof record, file) != sizeof record) break;
    location.Load(record);
  }
  std::fclose(file);
}

void CLocationList::Save() {
  plat::SafeFileWriter writer(fileName_);
  if (!writer.File()) ErrorBox("Can't open %s", fileName_);
  std::vector<uint8_t> bytes(4 + locations_.size() * TLocation::kStoredSize);
  StoreLe32(bytes.data(), static_cast<uint32_t>(locations_.size()));
  for (size_t i = 0; i < locations_.size(); ++i) locations_[i].Store(&bytes[4 + i * TLocation::kStoredSize]);
  if (!writer.Write(bytes.data(), bytes.size()) || !writer.Commit()) NoticeBox("Error writing %s", fileName_);
}

int CLocationList::AddLocation(int x, int y, const char* name) {
  int index = 0;
  while (index < GetCount() && !locations_[index].free) ++index;
  if (index == GetCount()) locations_.emplace_back();
  TLocation& location = locations_[index];
  location.x = x;
  location.y = y;
  location.free = 0;
  location.SetName(name);
  return index;
}

void CLocationList::RemoveLocation(int index) {
  // The slot takes the name "Unused", so its old name is no longer found. An index out of range is
  // ignored.
  if (IsValid(index)) locations_[index].MakeFree();
}

void CLocationList::DrawNames(int viewX, int viewY) {
  RecordCall("CLocationList::DrawNames(%d,%d)", viewX, viewY);
  for (const TLocation& location : locations_) {
    if (!location.free) location.DrawName(viewX, viewY);
  }
}

void CLocationList::GetCellPosition(int& xOut, int& yOut, int viewX, int viewY, int index) const {
  // A bad index leaves both outputs as the caller set them.
  if (IsValid(index)) locations_[index].GetCellPosition(xOut, yOut, viewX, viewY);
}

int CLocationList::FindByName(const char* name) const {
  if (!name) return -1;
  for (int i = 0; i < GetCount(); ++i) {
    if (strcasecmp(locations_[i].name, name) == 0) return i;
  }
  return -1;
}
