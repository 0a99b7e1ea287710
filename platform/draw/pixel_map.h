// 16-bit RGB565 pictures in memory that programs write directly, rows top-down or bottom-up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat {

class PixelMap16 {
 public:
  // How the rows lie in memory: the top row first, or the bottom row first.
  enum class Rows { TopDown, BottomUp };
  static constexpr int kMaxSide = 16384;

  // An empty map (no pixels); Create gives it a size.
  PixelMap16() = default;
  PixelMap16(int width, int height, Rows rows = Rows::TopDown) { Create(width, height, rows); }

  // Makes the map width x height, every pixel 0 (black). False, leaving it empty, when a side
  // is outside 1..kMaxSide.
  bool Create(int width, int height, Rows rows = Rows::TopDown);
  bool Empty() const { return pixels_.empty(); }

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Pixels from one row of memory to the next: the width rounded up to even (rows of whole
  // 32-bit words); the extra pixel of an odd width is never shown.
  int Pitch() const { return pitch_; }
  Rows Order() const { return rows_; }

  // The memory as the program reads and writes it: Pitch() x Height() pixels, row 0 of
  // memory being the top row (TopDown) or the bottom row (BottomUp).
  uint16_t* Bits() { return pixels_.data(); }
  const uint16_t* Bits() const { return pixels_.data(); }
  size_t ByteSize() const { return pixels_.size() * sizeof(uint16_t); }

  // Row y of the picture counted from the top, whatever the order in memory.
  uint16_t* Row(int y) { return pixels_.data() + static_cast<size_t>(MemoryRow(y)) * pitch_; }
  const uint16_t* Row(int y) const { return pixels_.data() + static_cast<size_t>(MemoryRow(y)) * pitch_; }
  // Pixels from a picture row to the one below it: negative for bottom-up maps.
  int RowStep() const { return rows_ == Rows::TopDown ? pitch_ : -pitch_; }
  uint16_t At(int x, int y) const { return Row(y)[x]; }

 private:
  int MemoryRow(int y) const { return rows_ == Rows::TopDown ? y : height_ - 1 - y; }

  std::vector<uint16_t> pixels_;
  int width_ = 0;
  int height_ = 0;
  int pitch_ = 0;
  Rows rows_ = Rows::TopDown;
};

}  // namespace plat
