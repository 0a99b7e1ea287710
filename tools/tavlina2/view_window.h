// CView: the "View Window" popup showing one picture full size and setting its IsTransparent.
#pragma once

#include <memory>

#include "platform/draw/pixel_map.h"
#include "platform/messages.h"
#include "tools/lists/list_formats.h"
#include "tools/tavlina2/icon_list.h"
#include "tools/tavlina2/mode_window.h"

namespace tavlina2 {

enum class TViewResult {
  OutOfRange,     // no such entry: nothing shown
  Refused,        // the picture cannot be shown
  Closed,         // closed, no macro playing on
  PlayingOn,      // closed while the macro player runs on
};

class CView {
 public:
  static constexpr int kWidth = 640, kHeight = 480;

  explicit CView(TEditorShared& shared) : shared_(shared) {}
  // Shows the entry until the window closes; during playback the player's events go to it.
  // A change is saved on closing (after "Save index ?" when 'askToSave' and no macro plays).
  TViewResult View(CIconList& list, int entry, bool askToSave);

  const lists::TPictureIndex& Record() const { return record_; }
  bool ShowsAsIs() const { return asIs_; }
  bool Changed() const { return changed_; }

  static plat::LResult Procedure(plat::Window window, uint32_t message, plat::WParam wParam, plat::LParam lParam);

 private:
  void Rebuild();
  void Paint();
  void OnCommand(int id);
  void SetTransparency(int32_t value);
  // The player's event after a message: closes, sets the transparency, or ends playback.
  void OfferEvent();

  TEditorShared& shared_;
  plat::Window window_ = nullptr;
  lists::TPictureIndex record_;
  std::vector<uint16_t> pixels_;
  plat::PixelMap16 display_;
  bool asIs_ = true;
  bool changed_ = false;
};

}  // namespace tavlina2
