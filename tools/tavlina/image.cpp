// The first editor's image side: TGA images (alone or as a composite pair), scrolling, manual,
// tile and automatic selection, the grab, and the view.
#include <algorithm>
#include <cstdio>

#include "core/targa.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/files.h"
#include "platform/input.h"
#include "tools/lists/targa_rules.h"
#include "tools/tavlina/editor.h"

namespace tavlina {

// The chosen path is kept in lastPath_ as well, so the next dialog opens on it, also when the file
// is refused afterwards. A cancelled dialog changes neither lastPath_ nor the caller's path.
bool CEditor::ChooseTarga(const char* title, std::string& path) {
  plat::FileDialogOptions options;
  options.title = title;
  options.filters = {{"Targa files", "*.tga"}};
  options.folder = ".";
  options.name = lastPath_;
  options.defaultExtension = "tga";
  options.mustExist = true;
  std::optional<std::string> chosen = plat::ChooseFile(window_, options);
  if (!chosen) return false;
  lastPath_ = path = *chosen;
  return true;
}

// Reads one image into a map of its own and hands it over with its size only after the last row,
// so a refused file leaves the caller's variables as they were. A file that does not open returns
// false without a message; the later failures go through refuse.
bool CEditor::ReadTargaImage(const std::string& path, plat::PixelMap16& pixels, int& width, int& height,
                             int rowOrder) {
  FILE* file = plat::OpenFile(path, "rb");
  if (!file) return false;
  uint8_t bytes[kTargaHeaderSize] = {};
  // Closes the file before the message box waits for the user, so a return through here needs no
  // fclose of its own.
  auto refuse = [&](const std::string& text, const char* caption) {
    std::fclose(file);
    Box(text, caption);
    return false;
  };
  if (std::fread(bytes, 1, 12, file) != 12) return refuse("File does not contain a header", "Error");
  if (std::fread(bytes + 12, 1, 2, file) != 2) return refuse("File does not contain a valid header", "Call the cops");
  // Byte 12 is the low byte of the little-endian width, so its lowest bit tells odd from even
  // before the rest is read: 641 is 0x0281, the low byte 0x81 is odd, and the file is refused.
  if (bytes[12] & 1) return refuse("Targa X size is not even, cant load", "Oei");
  if (std::fread(bytes + 14, 1, 2, file) != 2) return refuse("File does not contain a valid header", "Call the cops");
  if (std::fread(bytes + 16, 1, 2, file) != 2) return refuse("File does not contain a valid header", "Meu");
  const TTargaHeader header = DecodeTargaHeader(bytes);
  const lists::TTargaRefusal refusal = lists::CheckTargaHeader(header, false);
  if (refusal != lists::TTargaRefusal::None) return refuse(lists::TargaRefusalText(refusal, header), "Sorry");
  // The 18 header bytes are consumed by now, so the seek is relative and skips just what lies
  // between them and the first pixel row.
  if (header.BytesBeforePixels() > 0 && std::fseek(file, header.BytesBeforePixels(), SEEK_CUR) != 0) {
    return refuse("TGA file is corrupt (or else I am)", "Error");
  }
  plat::PixelMap16 map;
  if (!map.Create(header.width, header.height, plat::PixelMap16::Rows::BottomUp)) {
    return refuse("Not enough memory or something", "Errortje");
  }
  // Row order 1: the file's first row is the top; 0: the bottom (the TGA default); -1: as
  // the descriptor says.
  const bool topFirst = rowOrder < 0 ? header.TopFirst() : rowOrder == 1;
  std::vector<uint8_t> row(static_cast<size_t>(header.width) * 3);
  for (int i = 0; i < header.height; ++i) {
    if (std::fread(row.data(), 1, row.size(), file) != row.size()) {
      return refuse("TGA file is corrupt (or else I am)", "Error");
    }
    // Row 0 of the map is the top of the picture whatever the memory order. With a height of 480
    // and the bottom row first in the file, file row 0 goes to row 479 and file row 479 to row 0.
    uint16_t* out = map.Row(topFirst ? i : header.height - 1 - i);
    // A pixel is stored as blue, green, red, so red is the third byte of the three.
    for (int x = 0; x < header.width; ++x) out[x] = lists::Pack565(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
  }
  std::fclose(file);
  pixels = std::move(map);
  width = header.width;
  height = header.height;
  return true;
}

// Assigning a fresh TImage also resets the scroll position, the selection and the composite mark.
// The grab is a separate member and outlives the image.
void CEditor::ReleaseImage() { image_ = TImage(); }

// Cancelling the first dialog keeps the old image. Once a file is chosen the old image is
// released, so a refused file leaves the view empty. Width and height are set only after a
// successful read, which keeps Loaded() false until there are pixels.
void CEditor::OpenImage(bool composite) {
  std::string path;
  int w = 0, h = 0;
  if (!composite) {
    if (!ChooseTarga("Select the .TGA file", path)) return;
    ReleaseImage();
    if (ReadTargaImage(path, image_.pixels, w, h, -1)) {
      image_.width = w;
      image_.height = h;
    }
    FullRedraw();
    return;
  }
  if (!ChooseTarga("Select the ALPHA image", path)) return;
  ReleaseImage();
  // Both halves are read into locals and moved into image_ together once their sizes agree. The
  // grab cuts the same rectangle out of both maps, so unequal sizes would make it read outside the
  // smaller one.
  plat::PixelMap16 alpha, colour;
  int aw = 0, ah = 0;
  if (ReadTargaImage(path, alpha, aw, ah, -1) && ChooseTarga("Select the NORMAL image", path) &&
      ReadTargaImage(path, colour, w, h, -1)) {
    if (w != aw || h != ah) {
      char text[128];
      std::snprintf(text, sizeof text, "The NORMAL image is %d x %d, the ALPHA image %d x %d: they must be alike", w, h,
                    aw, ah);
      Box(text, "Error");
    } else {
      image_.pixels = std::move(colour);
      image_.alpha = std::move(alpha);
      image_.width = w;
      image_.height = h;
      image_.composite = true;
    }
  }
  FullRedraw();
}

// Keeps the view inside the image: at 1000 x 300 scrollX runs from 0 to 360 and scrollY stays 0.
// The inner max matters for images smaller than the view, since std::clamp needs an upper bound
// that is not below the lower one.
void CEditor::ClampScroll() {
  image_.scrollX = std::clamp(image_.scrollX, 0, std::max(0, image_.width - kViewWidth));
  image_.scrollY = std::clamp(image_.scrollY, 0, std::max(0, image_.height - kViewHeight));
}

// A press on a button is tested first, since it works in all modes. The rest handles the view in
// picture mode, where tile snapping comes before dragging unless Shift is held.
void CEditor::OnMouse(uint32_t message, plat::WParam flags, int x, int y, int previousX, int previousY) {
  if (message == plat::kMsgLButtonDown && ButtonAt(x, y) >= 0) {
    // The press is turned into the key-up message of the button's key, so button and key share one
    // handler.
    plat::PostMessage(window_, plat::kMsgKeyUp, static_cast<plat::WParam>(ButtonKey(ButtonAt(x, y))), 0);
    return;
  }
  if (mode_ != kModePictures || x < 0 || y < 0 || x >= kViewWidth || y >= kViewHeight) return;
  const bool left = message == plat::kMsgLButtonDown || (flags & plat::kMkLButton) != 0;
  const bool shift = (flags & plat::kMkShift) != 0, control = (flags & plat::kMkControl) != 0;
  // Snapping follows the pointer with no mouse button down. Shift suspends it, so that a tiled
  // image can still be dragged.
  if (tileMode_ != 0 && !shift) {
    SnapToTile(x, y);
  } else if (left && shift) {
    // The image follows the hand: moving the pointer from 100 to 110 lowers scrollX by 10.
    image_.scrollX -= x - previousX;
    image_.scrollY -= y - previousY;
    ClampScroll();
    Paint();
  } else if (left && control && image_.Loaded()) {
    // Points are kept in image coordinates, so a selection stays on its pixels when the view
    // scrolls. The Loaded() test above guarantees that width - 1 and height - 1 are not negative,
    // as the clamp requires.
    const int16_t px = static_cast<int16_t>(std::clamp(x + image_.scrollX, 0, image_.width - 1));
    const int16_t py = static_cast<int16_t>(std::clamp(y + image_.scrollY, 0, image_.height - 1));
    // The first point sets both corners. Later ones move only x2 and y2, which may pass to the
    // left of or above x1 and y1; GrabSelection puts them in order.
    if (!image_.selectionValid) {
      image_.x1 = image_.x2 = px;
      image_.y1 = image_.y2 = py;
      image_.selectionValid = true;
    } else {
      image_.x2 = px;
      image_.y2 = py;
    }
    // The band runs on past the view's edge pixels.
    if (x == 0) edgeX_ = -speed_;
    if (x == kViewWidth - 1) edgeX_ = speed_;
    if (y == 0) edgeY_ = -speed_;
    if (y == kViewHeight - 1) edgeY_ = speed_;
    Paint();
  }
}

// Needs tileMode_ from 1 to 3, as mode 0 would divide by zero; OnMouse calls it only with a mode
// other than 0.
void CEditor::SnapToTile(int x, int y) {
  if (!image_.Loaded()) return;
  const int sizes[4] = {0, 64, 32, 16};
  const int t = sizes[tileMode_];
  // The integer division rounds down to a tile's start. In mode 2 (32 pixels), x 100 with scrollX
  // 50 gives 150 / 32 * 32 = 128, and the tile ends at 159, or at 149 in an image 150 wide. A
  // pointer beyond the image is held to its last column or row.
  const int x1 = std::min((x + image_.scrollX) / t * t, image_.width - 1);
  const int y1 = std::min((y + image_.scrollY) / t * t, image_.height - 1);
  image_.x1 = static_cast<int16_t>(x1);
  image_.y1 = static_cast<int16_t>(y1);
  image_.x2 = static_cast<int16_t>(std::min(x1 + t - 1, image_.width - 1));
  image_.y2 = static_cast<int16_t>(std::min(y1 + t - 1, image_.height - 1));
  image_.selectionValid = true;
  Paint();
}

// Takes a point in image pixels, looks for the box of non-black pixels around it and grabs that at
// once. Just the colour pixels are tested, so in a composite the alpha image has no say.
void CEditor::AutoSelect(int x, int y) {
  if (!image_.Loaded()) return;
  const int w = image_.width, h = image_.height;
  x = std::clamp(x, 0, w - 1);
  y = std::clamp(y, 0, h - 1);
  int x1 = x, x2 = x, y1 = y, y2 = y;
  // The probes order the corners themselves, because x1 and x2 or y1 and y2 can cross during the
  // search.
  auto row = [&](int r) {
    if (r < 0 || r >= h) return false;
    const uint16_t* p = image_.pixels.Row(r);
    for (int c = std::max(0, std::min(x1, x2)); c <= std::min(w - 1, std::max(x1, x2)); ++c) {
      if (p[c] != 0) return true;
    }
    return false;
  };
  auto column = [&](int c) {
    if (c < 0 || c >= w) return false;
    for (int r = std::max(0, std::min(y1, y2)); r <= std::min(h - 1, std::max(y1, y2)); ++r) {
      if (image_.pixels.Row(r)[c] != 0) return true;
    }
    return false;
  };
  // Rounds grow the box while a side's next row or column holds a picture pixel; each
  // success starts a new round. Black (0) is the background.
  for (int round = 0; round < 8 * (w + h) + 16; ++round) {
    // Moves up until a row within the box's columns is all black, then steps back onto the last
    // row that held a pixel. Widening the box can bring new pixels into that row, which is why the
    // side is probed again in later rounds.
    while (y1 > 0) {
      if (!row(y1)) {
        ++y1;
        break;
      }
      --y1;
    }
    if (y2 < h - 1) {
      if (row(y2)) {
        ++y2;
        continue;
      }
      --y2;
    }
    if (x1 > 0) {
      if (column(x1)) {
        --x1;
        continue;
      }
      ++x1;
    }
    if (x2 < w - 1) {
      if (column(x2)) {
        ++x2;
        continue;
      }
      --x2;
    }
    // Reached when no side could grow in this round. From a black point at 10, 10 with black
    // around it, y1 becomes 11, y2 9, x1 11 and x2 9; ordered below, that is the 3 x 3 box from 9
    // to 11.
    break;
  }
  // The crossed corners of a black start are ordered; at the image's edges they are held
  // inside it.
  image_.x1 = static_cast<int16_t>(std::clamp(std::min(x1, x2), 0, w - 1));
  image_.x2 = static_cast<int16_t>(std::clamp(std::max(x1, x2), 0, w - 1));
  image_.y1 = static_cast<int16_t>(std::clamp(std::min(y1, y2), 0, h - 1));
  image_.y2 = static_cast<int16_t>(std::clamp(std::max(y1, y2), 0, h - 1));
  image_.selectionValid = true;
  GrabSelection();
}

void CEditor::SelectAll() {
  if (!image_.Loaded()) return;
  image_.x1 = image_.y1 = 0;
  image_.x2 = static_cast<int16_t>(image_.width - 1);
  image_.y2 = static_cast<int16_t>(image_.height - 1);
  image_.selectionValid = true;
  redrawGrab_ = true;
  Paint();
}

// Copies the selection, both corners included, so 10 to 19 is 10 pixels wide. The result is built
// aside and moved into grab_ at the end, and it no longer depends on the image.
void CEditor::GrabSelection() {
  if (!image_.Loaded() || !image_.selectionValid) return;
  const int x1 = std::clamp<int>(std::min(image_.x1, image_.x2), 0, image_.width - 1);
  const int x2 = std::clamp<int>(std::max(image_.x1, image_.x2), 0, image_.width - 1);
  const int y1 = std::clamp<int>(std::min(image_.y1, image_.y2), 0, image_.height - 1);
  const int y2 = std::clamp<int>(std::max(image_.y1, image_.y2), 0, image_.height - 1);
  TGrab grab;
  grab.w = x2 - x1 + 1;
  grab.h = y2 - y1 + 1;
  if (!grab.bitmap.Create(grab.w, grab.h, plat::PixelMap16::Rows::BottomUp)) Fatal("Not enough mem for Grabbing", "Party");
  if (image_.composite && !grab.alphaBitmap.Create(grab.w, grab.h, plat::PixelMap16::Rows::BottomUp)) {
    Fatal("Not enough mem to grab Alpha", "Party");
  }
  for (int r = 0; r < grab.h; ++r) {
    const uint16_t* colour = image_.pixels.Row(y1 + r) + x1;
    // The vector takes exactly grab.w pixels a row, without the bitmap's padding column, as these
    // are the pixels that go into the data file.
    grab.colour.insert(grab.colour.end(), colour, colour + grab.w);
    std::copy(colour, colour + grab.w, grab.bitmap.Row(r));
    // For a plain image the alpha vector stays empty, and that is what makes Composite() false and
    // the record's kind normal.
    if (image_.composite) {
      const uint16_t* alpha = image_.alpha.Row(y1 + r) + x1;
      grab.alpha.insert(grab.alpha.end(), alpha, alpha + grab.w);
      std::copy(alpha, alpha + grab.w, grab.alphaBitmap.Row(r));
    }
  }
  grab_ = std::move(grab);
  redrawGrab_ = true;
}

// The clip holds the selection outline inside the view, since its corners can lie far outside
// after scrolling. It is cleared at the end so that later drawing on the same context is not cut.
void CEditor::DrawImage(plat::DrawContext& dc) {
  dc.SetClip({0, 0, kViewWidth, kViewHeight});
  dc.Fill({0, 0, kViewWidth, kViewHeight}, 0xFFFFFF);
  if (image_.Loaded()) {
    // The copied part shrinks to what the image has left after scrolling: an image 200 wide fills
    // 200 columns and the rest stays white.
    dc.Blit(0, 0, std::min(kViewWidth, image_.width - image_.scrollX), std::min(kViewHeight, image_.height - image_.scrollY),
            image_.pixels, image_.scrollX, image_.scrollY);
  }
  if (image_.selectionValid) {
    const int sx = image_.scrollX, sy = image_.scrollY;
    const plat::Point corners[4] = {{image_.x1 - sx, image_.y1 - sy},
                                    {image_.x2 - sx, image_.y1 - sy},
                                    {image_.x2 - sx, image_.y2 - sy},
                                    {image_.x1 - sx, image_.y2 - sy}};
    dc.SetPen(plat::ColorFromBgr(frameColour_));
    dc.Outline(corners, 4);
  }
  dc.ClearClip();
}

}  // namespace tavlina
