// MacroBuffer: the events of a recorded or loaded macro, in order, with the read position of playback.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/lists/list_formats.h"

namespace tavlina2 {

// Event types, as the scripts number them.
enum TMacroEventType : uint8_t {
  kEventKeyPress = 0,
  kEventChangeMode = 1,   // 1 listedit, 2 animationedit, 3 animlistedit
  kEventPenColour = 2,    // a colour, red in the low byte
  kEventOpenTarga = 3,    // a file name
  kEventGrab = 4,         // x1, y1, x2, y2
  kEventAutograb = 5,     // 1 on, 0 off
  kEventIgnoreAlpha = 6,
  kEventChangeList = 7,   // a list name
  kEventInsertBefore = 8,
  kEventAppend = 9,
  kEventDelete = 10,
  kEventReplace = 11,
  kEventWriteCube = 12,   // entry, width, height, lower-left x, lower-left y, depth
  kEventMake = 13,        // 1 solid, 2 black, 3 transparent
  kEventView = 14,
  kEventInsertFrame = 15,   // position and a frame
  kEventDeleteFrame = 16,
  kEventReplaceFrame = 17,  // position and a frame
  kEventCreateAnimation = 18,  // a list name
};

enum : int32_t { kModeListEdit = 1, kModeAnimationEdit = 2, kModeAnimListEdit = 3 };

// One event: a number, or an owned copy of a string (types 3, 7, 18: its length + 1 bytes)
// or a record (type 4: 16 bytes, 12: 24 bytes, 15 and 17: 32 bytes).
struct TMacroEvent {
  uint8_t type = 0;
  int32_t number = 0;
  std::vector<uint8_t> bytes;

  // The copy's size, 0 for a number.
  size_t Size() const { return bytes.size(); }
  std::string Text() const;  // of a string event
  int32_t Field(int k) const;  // of a record event; 0 past its end
  bool operator==(const TMacroEvent&) const = default;
};

// Record events built from their values.
TMacroEvent GrabEvent(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
TMacroEvent WriteCubeEvent(int32_t entry, const lists::TCube& cube);
TMacroEvent FrameEvent(uint8_t type, int32_t position, const lists::TFrame& frame);
TMacroEvent NumberEvent(uint8_t type, int32_t number);
TMacroEvent TextEvent(uint8_t type, const std::string& text);
lists::TCube CubeOf(const TMacroEvent& event);  // of a write-cube event
lists::TFrame FrameOf(const TMacroEvent& event);  // of a frame event

class MacroBuffer {
 public:
  static constexpr size_t kGrowth = 32;

  void Add(TMacroEvent event);
  size_t Count() const { return events_.size(); }
  const std::vector<TMacroEvent>& Events() const { return events_; }
  // The event at the read position; null once playback has taken every event.
  const TMacroEvent* Current() const;
  void Advance();
  // Frees every event and starts again from the first.
  void Release();
  // Writes the script (WriteMacroScript); does nothing when the buffer is empty.
  bool Write(const std::string& fileName) const;

 private:
  std::vector<TMacroEvent> events_;
  size_t position_ = 0;
};

}  // namespace tavlina2
