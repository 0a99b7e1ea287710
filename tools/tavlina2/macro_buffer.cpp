// The macro events and their buffer.
#include "tools/tavlina2/macro_buffer.h"

#include <cstring>

#include "core/little_endian.h"
#include "tools/tavlina2/macro_script.h"

namespace tavlina2 {
namespace {

// Builds macro events and keeps them in order for recording and playback. An event carries either
// a plain number or a byte copy, and records are packed as consecutive little-endian 32-bit
// fields. CubeOf and FrameOf unpack by position what WriteCubeEvent and FrameEvent packed, so each
// pair must change together. Playback reads with Current and moves on with Advance.
TMacroEvent RecordEvent(uint8_t type, std::initializer_list<int32_t> fields) {
  TMacroEvent event;
  event.type = type;
  event.bytes.resize(fields.size() * 4);
  size_t at = 0;
  for (int32_t field : fields) {
    StoreLe32(event.bytes.data() + at, static_cast<uint32_t>(field));
    at += 4;
  }
  return event;
}

}  // namespace

std::string TMacroEvent::Text() const {
  if (bytes.empty()) return {};
  // The scan stops at the first zero or at the end of the bytes, so a copy without a terminator is
  // not overrun.
  return std::string(reinterpret_cast<const char*>(bytes.data()), strnlen(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

int32_t TMacroEvent::Field(int k) const {
  size_t at = static_cast<size_t>(k) * 4;
  // A 24-byte record has fields 0 to 5: k = 5 ends exactly at byte 24, while k = 6 would need byte
  // 28 and gives 0.
  if (k < 0 || at + 4 > bytes.size()) return 0;
  return static_cast<int32_t>(LoadLe32(bytes.data() + at));
}

TMacroEvent GrabEvent(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return RecordEvent(kEventGrab, {x1, y1, x2, y2});
}

TMacroEvent WriteCubeEvent(int32_t entry, const lists::TCube& cube) {
  return RecordEvent(kEventWriteCube, {entry, cube.width, cube.height, cube.lowerLeftX, cube.lowerLeftY, cube.depth});
}

TMacroEvent FrameEvent(uint8_t type, int32_t position, const lists::TFrame& f) {
  return RecordEvent(type, {position, f.index, f.dx, f.dy, f.xSz, f.ySz, f.fdx, f.fdy});
}

TMacroEvent NumberEvent(uint8_t type, int32_t number) {
  TMacroEvent event;
  event.type = type;
  event.number = number;
  return event;
}

TMacroEvent TextEvent(uint8_t type, const std::string& text) {
  TMacroEvent event;
  event.type = type;
  event.bytes.assign(text.begin(), text.end());
  // The terminator counts towards Size(): "abc" takes 4 bytes and an empty text 1.
  event.bytes.push_back(0);
  return event;
}

lists::TCube CubeOf(const TMacroEvent& e) {
  return lists::TCube{e.Field(1), e.Field(2), e.Field(3), e.Field(4), e.Field(5)};
}

lists::TFrame FrameOf(const TMacroEvent& e) {
  return lists::TFrame{e.Field(1), e.Field(2), e.Field(3), e.Field(4), e.Field(5), e.Field(6), e.Field(7)};
}

void MacroBuffer::Add(TMacroEvent event) {
  // Capacity grows in steps of kGrowth, 0 to 32 to 64; growing moves the events, so a pointer from
  // Current() does not outlive an Add.
  if (events_.size() == events_.capacity()) events_.reserve(events_.capacity() + kGrowth);
  events_.push_back(std::move(event));
}

const TMacroEvent* MacroBuffer::Current() const {
  return position_ < events_.size() ? &events_[position_] : nullptr;
}

void MacroBuffer::Advance() {
  if (position_ < events_.size()) ++position_;
}

void MacroBuffer::Release() {
  events_.clear();
  events_.shrink_to_fit();
  // The read position must go back with the events, or playback of the next macro would start
  // partway in.
  position_ = 0;
}

bool MacroBuffer::Write(const std::string& fileName) const {
  if (events_.empty()) return true;
  return WriteMacroScript(*this, fileName);
}

}  // namespace tavlina2
