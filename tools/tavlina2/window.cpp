// The off-screen pictures: pixel buffers, their 565 bitmaps, the view, the selection and its growth.
#include "tools/tavlina2/window.h"

#include <algorithm>
#include <cstring>

#include "tools/lists/list_formats.h"

namespace tavlina2 {

// Reopens the picture for writing: the old bitmap is dropped, and needsBitmap_ lets Write work
// again and has the next draw build a new bitmap. The buffer is resized as one flat run, so old
// bytes keep their offset but not their (x, y) when the width changes; added bytes are zero.
void CWindow::Resize(int w, int h, int bytesPerPixel) {
  if (w <= 0 || h <= 0) return;
  bitmap_ = plat::PixelMap16();
  hasBitmap_ = false;
  width_ = w;
  height_ = h;
  pixels_.resize(static_cast<size_t>(w) * h * bytesPerPixel, 0);
  needsBitmap_ = true;
  scrollX_ = scrollY_ = 0;
  selectionShown_ = false;
}

void CWindow::Write(int x, int y, const uint8_t* bytes, int length, int bytesPerPixel) {
  if (!needsBitmap_ || !bytes || length <= 0) return;
  // The run is placed by byte offset, not row by row, so it can go on into the next row. With
  // width 10 and 3 bytes a pixel, 12 bytes at (8, 0) cover offsets 24 to 35: the last two pixels
  // of row 0 and the first two of row 1.
  int64_t at = (int64_t{x} + int64_t{y} * width_) * bytesPerPixel;
  int64_t end = at + length;
  const int64_t size = static_cast<int64_t>(pixels_.size());
  if (end <= 0 || at >= size) return;
  // A run that begins before the buffer loses its head. With at = -6 and length 12, end is 6 and
  // skip is 6, so the last 6 source bytes land at offset 0.
  int64_t skip = at < 0 ? -at : 0;
  end = std::min(end, size);
  std::memcpy(pixels_.data() + at + skip, bytes + skip, static_cast<size_t>(end - at - skip));
}

uint8_t* CWindow::Address(int x, int y, int bytesPerPixel) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return nullptr;
  return pixels_.data() + (static_cast<size_t>(y) * width_ + x) * bytesPerPixel;
}

bool CWindow::MakeBitmap() {
  // Cleared before the checks, so a failed creation is not tried again at each draw; Resize sets
  // it again.
  needsBitmap_ = false;
  if (Empty()) return false;
  if (!bitmap_.Create(width_, height_)) return false;
  // Must be set before Refresh, which returns at once while there is no bitmap.
  hasBitmap_ = true;
  Refresh();
  return true;
}

void CWindow::SetViewSize(int w, int h) {
  if (w <= 0 || h <= 0) return;
  viewWidth_ = w;
  viewHeight_ = h;
  // A move by zero brings the old scroll position back into the range that the new view size
  // allows.
  ScrollBy(0, 0);
}

void CWindow::ScrollBy(int dx, int dy) {
  // The test comes first because std::clamp needs a low bound not above the high one. Width 100 in
  // a view of 40 allows 0 to 60; a picture narrower than the view stays at 0.
  scrollX_ = width_ < viewWidth_ ? 0 : std::clamp(scrollX_ + dx, 0, width_ - viewWidth_);
  scrollY_ = height_ < viewHeight_ ? 0 : std::clamp(scrollY_ + dy, 0, height_ - viewHeight_);
}

void CWindow::SetSelectionStart(int x, int y) {
  if (Empty()) return;
  // The corners may come in any order, since TSelection sorts them when asked. Setting the start
  // alone does not show the selection; SetSelectionEnd does.
  selection_.x1 = std::clamp(x, 0, width_ - 1);
  selection_.y1 = std::clamp(y, 0, height_ - 1);
}

void CWindow::SetSelectionEnd(int x, int y) {
  if (Empty()) return;
  selection_.x2 = std::clamp(x, 0, width_ - 1);
  selection_.y2 = std::clamp(y, 0, height_ - 1);
  selectionShown_ = true;
}

void CWindow::SelectAll() {
  SetSelectionStart(0, 0);
  SetSelectionEnd(width_ - 1, height_ - 1);
}

bool CWindow::ReadRow(int row, uint8_t* out, int bytesPerPixel) const {
  if (!selectionShown_ || Empty() || !out || row < 0 || row >= selection_.Height()) return false;
  // The row counts from the selection's top, not the picture's. The corners were clamped when set
  // and Resize hides the selection, so a shown one lies inside the buffer.
  const uint8_t* from = pixels_.data() + (static_cast<size_t>(selection_.MinY() + row) * width_ + selection_.MinX()) * bytesPerPixel;
  std::memcpy(out, from, static_cast<size_t>(selection_.Width()) * bytesPerPixel);
  return true;
}

template <typename Content>
void CWindow::Grow(int x, int y, Content content) {
  x += scrollX_;
  y += scrollY_;
  // The point is now in picture coordinates; one outside the picture leaves the present selection
  // as it was.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  int left = x, right = x, top = y, bottom = y;
  // Tests just the columns between left and right, so a pixel touching the rectangle only at a
  // corner does not make it grow.
  auto rowHas = [&](int row) {
    for (int c = left; c <= right; ++c) {
      if (content(c, row)) return true;
    }
    return false;
  };
  auto columnHas = [&](int column) {
    for (int r = top; r <= bottom; ++r) {
      if (content(column, r)) return true;
    }
    return false;
  };
  // Each pass moves one side by one pixel and then tests from the top again, because a wider
  // rectangle may meet content in rows that were blank before. From (5, 5) with content at (5, 4)
  // and (6, 4), top becomes 4, then right becomes 6. The loop ends at the picture's edges at the
  // latest, and a point with nothing around it gives a 1 x 1 selection.
  for (bool grew = true; grew;) {
    grew = true;
    if (top > 0 && rowHas(top - 1)) {
      --top;
    } else if (bottom < height_ - 1 && rowHas(bottom + 1)) {
      ++bottom;
    } else if (left > 0 && columnHas(left - 1)) {
      --left;
    } else if (right < width_ - 1 && columnHas(right + 1)) {
      ++right;
    } else {
      grew = false;
    }
  }
  SetSelectionStart(left, top);
  SetSelectionEnd(right, bottom);
}

std::vector<uint16_t> CWindow::ViewPixels() {
  if (needsBitmap_) MakeBitmap();
  if (!hasBitmap_ || viewWidth_ <= 0 || viewHeight_ <= 0) return {};
  std::vector<uint16_t> view(static_cast<size_t>(viewWidth_) * viewHeight_, 0xFFFF);
  const int w = std::min(viewWidth_, width_ - scrollX_);
  const int h = std::min(viewHeight_, height_ - scrollY_);
  for (int y = 0; y < h; ++y) {
    const uint16_t* from = bitmap_.Row(scrollY_ + y) + scrollX_;
    std::copy(from, from + w, view.begin() + static_cast<std::ptrdiff_t>(y) * viewWidth_);
  }
  return view;
}

void CWindow::Draw(plat::DrawContext& dc, int x, int y) {
  if (needsBitmap_) MakeBitmap();
  if (!hasBitmap_ || viewWidth_ <= 0 || viewHeight_ <= 0) return;
  const int w = std::min(viewWidth_, width_ - scrollX_);
  const int h = std::min(viewHeight_, height_ - scrollY_);
  dc.Blit(x, y, w, h, bitmap_, scrollX_, scrollY_);
  // The right strip takes the full view height and the bottom strip stops at x + w, so the corner
  // is filled once.
  if (w < viewWidth_) dc.Fill({x + w, y, x + viewWidth_, y + viewHeight_}, 0xFFFFFF);
  if (h < viewHeight_) dc.Fill({x, y + h, x + w, y + viewHeight_}, 0xFFFFFF);
  int left, top, right, bottom;
  if (!OutlineInView(left, top, right, bottom)) return;
  const plat::Point corners[] = {{x + left, y + top}, {x + right, y + top}, {x + right, y + bottom}, {x + left, y + bottom}};
  // The outline's corners are not held to the view, so the clip keeps a scrolled selection from
  // being drawn over what surrounds it.
  dc.SetClip({x, y, x + viewWidth_, y + viewHeight_});
  dc.SetPen(plat::ColorFromBgr(pen_));
  dc.Outline(corners, 4);
  dc.ClearClip();
}

void CWindow::StoreErrorColour(int r, int g, int b) {
  errorR_ = static_cast<uint8_t>(r);
  errorG_ = static_cast<uint8_t>(g);
  errorB_ = static_cast<uint8_t>(b);
}

bool CWindow::OutlineInView(int& left, int& top, int& right, int& bottom) const {
  if (!selectionShown_) return false;
  left = selection_.MinX() - scrollX_;
  top = selection_.MinY() - scrollY_;
  right = selection_.MaxX() - scrollX_;
  bottom = selection_.MaxY() - scrollY_;
  return true;
}

void CWindow16::Refresh() {
  if (!hasBitmap_) return;
  for (int y = 0; y < height_; ++y) {
    const uint8_t* p = pixels_.data() + static_cast<size_t>(y) * width_ * 3;
    uint16_t* out = bitmap_.Row(y);
    for (int x = 0; x < width_; ++x, p += 3) {
      // The error colour goes into the bitmap alone; the stored pixels stay as they were until
      // FixErrors.
      out[x] = IsErrorPixel(p) ? lists::Pack565(errorR_, errorG_, errorB_) : lists::Pack565(p[2], p[1], p[0]);
    }
  }
}

void CWindow16::FixErrors() {
  if (!hasBitmap_) return;
  for (size_t at = 0; at + 3 <= pixels_.size(); at += 3) {
    uint8_t* p = pixels_.data() + at;
    if (IsErrorPixel(p)) {
      p[0] = 0;
      p[1] = 0;
      // 8 is the lowest red that IsErrorPixel does not count, so a second run finds nothing to
      // change.
      p[2] = 8;
    }
  }
  Refresh();
}

void CWindow16::AutoSelect(int x, int y) {
  Grow(x, y, [this](int c, int r) {
    const uint8_t* p = pixels_.data() + (static_cast<size_t>(r) * width_ + c) * 3;
    // Any non-zero byte is content, so a very dark pixel such as (1, 0, 0) counts here although it
    // is shown as an error pixel.
    return (p[0] | p[1] | p[2]) != 0;
  });
}

void CWindow16::SetErrorColour(int r, int g, int b) {
  StoreErrorColour(r, g, b);
  Refresh();
}

void CWindow32::Refresh() {
  if (!hasBitmap_) return;
  for (int y = 0; y < height_; ++y) {
    const uint8_t* p = pixels_.data() + static_cast<size_t>(y) * width_ * 4;
    uint16_t* out = bitmap_.Row(y);
    for (int x = 0; x < width_; ++x, p += 4) {
      if (ignoreAlpha_) {
        out[x] = lists::Pack565(p[2], p[1], p[0]);
      } else if (p[3] == 0) {
        out[x] = lists::Pack565(errorR_, errorG_, errorB_);
      } else {
        // The shift divides by 256, not 255: 200 at alpha 128 gives 100, and 255 at alpha 255
        // gives 254.
        out[x] = lists::Pack565(p[2] * p[3] >> 8, p[1] * p[3] >> 8, p[0] * p[3] >> 8);
      }
    }
  }
}

void CWindow32::AutoSelect(int x, int y) {
  // Alpha decides what is content even while the display ignores it.
  Grow(x, y, [this](int c, int r) { return pixels_[(static_cast<size_t>(r) * width_ + c) * 4 + 3] != 0; });
}

void CWindow32::SetErrorColour(int r, int g, int b) {
  StoreErrorColour(r, g, b);
  Refresh();
}

void CWindow32::SetIgnoreAlpha(bool ignore) {
  if (ignore == ignoreAlpha_) return;
  ignoreAlpha_ = ignore;
  Refresh();
}

}  // namespace tavlina2
