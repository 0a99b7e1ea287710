// CWindow, CWindow16 and CWindow32: pictures held outside the lists, with a view, a selection
// and the 565 bitmap through which they are shown.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/draw/draw_context.h"
#include "platform/draw/pixel_map.h"

namespace tavlina2 {

// A rectangle of picture pixels, both corners included.
struct TSelection {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int MinX() const { return x1 < x2 ? x1 : x2; }
  int MinY() const { return y1 < y2 ? y1 : y2; }
  int MaxX() const { return x1 < x2 ? x2 : x1; }
  int MaxY() const { return y1 < y2 ? y2 : y1; }
  int Width() const { return MaxX() - MinX() + 1; }
  int Height() const { return MaxY() - MinY() + 1; }
};

// A picture of 24-bit (blue, green, red) or 32-bit (blue, green, red, alpha) pixels, rows top
// first without padding. Pixels enter through SetSize and WritePixels until the bitmap is
// made (at the first Draw); the bitmap is 565, its rows the width rounded up to even apart.
class CWindow {
 public:
  enum : int { kType16 = 0, kType32 = 1 };
  static constexpr uint32_t kDefaultPen = 0x00FF00;  // green, red in the low byte

  CWindow() = default;
  CWindow(const CWindow&) = delete;
  CWindow& operator=(const CWindow&) = delete;

  // Slot order: Refresh, destructor, SetSize, WritePixels, PixelAddress, CreateBitmap,
  // FixErrors, AutoSelect, ReadSelectionRow, SetErrorColour, SetIgnoreAlpha, GetType.
  virtual void Refresh() = 0;
  virtual ~CWindow() = default;
  // Nothing when w or h is not positive; keeps the pixels as far as they reach.
  virtual void SetSize(int w, int h) = 0;
  // 'length' bytes to pixel (x, y) and on, clipped to the buffer; only before the bitmap.
  virtual void WritePixels(int x, int y, const uint8_t* bytes, int length) = 0;
  virtual uint8_t* PixelAddress(int x, int y) = 0;
  virtual bool CreateBitmap() = 0;
  virtual void FixErrors() = 0;
  // Grows a selection from the view point (x, y) over the picture's content.
  virtual void AutoSelect(int x, int y) = 0;
  // Copies selection row 'row' to out (selection width x bytes a pixel); false outside it.
  virtual bool ReadSelectionRow(int row, uint8_t* out) = 0;
  virtual void SetErrorColour(int r, int g, int b) = 0;
  virtual void SetIgnoreAlpha(bool ignore) = 0;
  virtual int GetType() const = 0;

  int BytesPerPixel() const { return GetType() == kType32 ? 4 : 3; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ <= 0 || height_ <= 0; }
  const std::vector<uint8_t>& Pixels() const { return pixels_; }
  bool NeedsBitmap() const { return needsBitmap_; }
  bool HasBitmap() const { return hasBitmap_; }
  // The 565 bitmap (top row first, rows the width rounded up to even apart).
  const plat::PixelMap16& Bitmap() const { return bitmap_; }

  // The view: its size and the picture pixel at its top-left corner.
  void SetViewSize(int w, int h);
  int ViewWidth() const { return viewWidth_; }
  int ViewHeight() const { return viewHeight_; }
  void ScrollBy(int dx, int dy);
  int ScrollX() const { return scrollX_; }
  int ScrollY() const { return scrollY_; }
  void SetPenColour(uint32_t colour) { pen_ = colour; }
  uint32_t PenColour() const { return pen_; }

  // Both corners are held inside the picture, whatever point is given.
  void SetSelectionStart(int x, int y);
  void SetSelectionEnd(int x, int y);
  void ClearSelection() { selectionShown_ = false; }
  bool SelectionShown() const { return selectionShown_; }
  const TSelection& Selection() const { return selection_; }
  // The whole picture selected; nothing for an empty one.
  void SelectAll();

  // The view as it is drawn: view width x height 565 pixels, the picture from the scroll
  // position, white right of and below a picture smaller than the view; makes the bitmap
  // first. Empty when there is nothing to draw.
  std::vector<uint16_t> ViewPixels();
  // The selection's outline in view coordinates (corners minus the scroll); false when no
  // selection is shown. The outline is drawn clipped to the view.
  bool OutlineInView(int& left, int& top, int& right, int& bottom) const;
  // Draws the view with its top-left at (x, y) and the selection's outline in the pen
  // colour; makes the bitmap first. Nothing without pixels.
  void Draw(plat::DrawContext& dc, int x, int y);

 protected:
  void Resize(int w, int h, int bytesPerPixel);
  void Write(int x, int y, const uint8_t* bytes, int length, int bytesPerPixel);
  uint8_t* Address(int x, int y, int bytesPerPixel);
  bool MakeBitmap();
  // Grows the selection while a side's new row or column holds a content pixel.
  template <typename Content>
  void Grow(int x, int y, Content content);
  bool ReadRow(int row, uint8_t* out, int bytesPerPixel) const;
  void StoreErrorColour(int r, int g, int b);

  std::vector<uint8_t> pixels_;
  int width_ = 0;
  int height_ = 0;
  bool needsBitmap_ = false;
  bool hasBitmap_ = false;
  plat::PixelMap16 bitmap_;
  uint8_t errorR_ = 0, errorG_ = 0, errorB_ = 0;
  bool ignoreAlpha_ = true;

 private:
  int viewWidth_ = 0;
  int viewHeight_ = 0;
  int scrollX_ = 0;
  int scrollY_ = 0;
  uint32_t pen_ = kDefaultPen;
  bool selectionShown_ = false;
  TSelection selection_;
};

// 24-bit pixels; a pixel that would be 565 black (red < 8, green < 4, blue < 8) is an error
// pixel, shown in the error colour.
class CWindow16 : public CWindow {
 public:
  static bool IsErrorPixel(const uint8_t* bgr) { return bgr[2] < 8 && bgr[1] < 4 && bgr[0] < 8; }

  void Refresh() override;
  void SetSize(int w, int h) override { Resize(w, h, 3); }
  void WritePixels(int x, int y, const uint8_t* bytes, int length) override { Write(x, y, bytes, length, 3); }
  uint8_t* PixelAddress(int x, int y) override { return Address(x, y, 3); }
  bool CreateBitmap() override { return MakeBitmap(); }
  // Every error pixel becomes red 8 (565 0x0800).
  void FixErrors() override;
  void AutoSelect(int x, int y) override;
  bool ReadSelectionRow(int row, uint8_t* out) override { return ReadRow(row, out, 3); }
  void SetErrorColour(int r, int g, int b) override;
  void SetIgnoreAlpha(bool) override {}
  int GetType() const override { return kType16; }
};

// 32-bit pixels; shown with alpha scaling the colour (alpha 0 in the error colour), or as
// plain colour while alpha is ignored (the start).
class CWindow32 : public CWindow {
 public:
  void Refresh() override;
  void SetSize(int w, int h) override { Resize(w, h, 4); }
  void WritePixels(int x, int y, const uint8_t* bytes, int length) override { Write(x, y, bytes, length, 4); }
  uint8_t* PixelAddress(int x, int y) override { return Address(x, y, 4); }
  bool CreateBitmap() override { return MakeBitmap(); }
  void FixErrors() override {}
  void AutoSelect(int x, int y) override;
  bool ReadSelectionRow(int row, uint8_t* out) override { return ReadRow(row, out, 4); }
  void SetErrorColour(int r, int g, int b) override;
  void SetIgnoreAlpha(bool ignore) override;
  int GetType() const override { return kType32; }
  bool IgnoresAlpha() const { return ignoreAlpha_; }
};

}  // namespace tavlina2
