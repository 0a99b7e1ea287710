// The four ways characters name a direction: the direction byte of the record, the step
// index of the unit steps, the facing octant of an angle, and the walk grid's cell
// direction; each a type of its own, with the conversions between them.
#pragma once

#include <cstdint>

// The direction byte: 0 up (world y decreasing), 1 up-left, 2 left, 3 down-left, 4 down;
// the other three are the mirror flag 0x80 with the direction they mirror: 0x81 up-right,
// 0x82 right, 0x83 down-right. Only 0 to 4 have animations of their own.
class TDirection {
 public:
  static constexpr uint8_t kMirror = 0x80;

  constexpr TDirection() = default;
  // Any byte; IsValid says whether it names a direction.
  constexpr explicit TDirection(uint8_t byte) : byte_(byte) {}
  static constexpr bool IsValid(int byte) {
    return (byte >= 0 && byte <= 4) || (byte >= 0x81 && byte <= 0x83);
  }
  constexpr uint8_t Byte() const { return byte_; }
  constexpr bool Mirrored() const { return (byte_ & kMirror) != 0; }
  // The animation of the direction: the byte's low bits (0 to 4).
  constexpr int AnimationIndex() const { return byte_ & 0x7F; }
  constexpr bool operator==(const TDirection&) const = default;

 private:
  uint8_t byte_ = 0;
};

// The step index: 0 to 7, the index of the unit steps (dx, dy) in world pixels: 0 (0, -1),
// 1 (-1, -1), 2 (-1, 0), 3 (-1, 1), 4 (0, 1), 5 (1, -1), 6 (1, 0), 7 (1, 1).
class TStepIndex {
 public:
  constexpr explicit TStepIndex(int index) : index_(index & 7) {}
  // The direction byte's step: the byte itself for 0 to 4, low bits + 4 for a mirrored one.
  static constexpr TStepIndex Of(TDirection d) {
    return TStepIndex(d.Mirrored() ? d.AnimationIndex() + 4 : d.AnimationIndex());
  }
  constexpr int Index() const { return index_; }
  constexpr int Dx() const { return kDx[index_]; }
  constexpr int Dy() const { return kDy[index_]; }
  // Steps 0 to 4 are their own bytes, 5 to 7 the mirrored bytes 0x81 to 0x83.
  constexpr TDirection Direction() const {
    return TDirection(static_cast<uint8_t>(index_ <= 4 ? index_ : TDirection::kMirror | (index_ - 4)));
  }

 private:
  static constexpr int kDx[8] = {0, -1, -1, -1, 0, 1, 1, 1};
  static constexpr int kDy[8] = {-1, -1, 0, 1, 1, -1, 0, 1};
  int index_;
};

// The facing octant of an angle: 0 up, 1 up-left, 2 left, 3 down-left, 4 down, 5 down-right,
// 6 right, 7 up-right, going round (k + 1 and k - 1 are its neighbours). The steps of
// message 15 use the same numbering.
class TFacingOctant {
 public:
  constexpr explicit TFacingOctant(int k) : k_(((k % 8) + 8) % 8) {}
  constexpr int Index() const { return k_; }
  // k for k up to 4, else 0x80 | (8 - k).
  constexpr TDirection Direction() const {
    return TDirection(static_cast<uint8_t>(k_ <= 4 ? k_ : TDirection::kMirror | (8 - k_)));
  }
  constexpr TStepIndex Step() const { return TStepIndex::Of(Direction()); }
  constexpr TFacingOctant Turned(int by) const { return TFacingOctant(k_ + by); }

 private:
  int k_;
};

// The walk grid's cell direction: the neighbour (k + dk, r + dr) of a cell, k = (x + y) / 64
// and r = y / 64, by the grid's table (0 left, 1 right, 2 up-left, 3 down, 4 down-left,
// 5 up-right, 6 down-right, 7 up).
class TCellDirection {
 public:
  constexpr explicit TCellDirection(int d) : d_(d & 7) {}
  constexpr int Index() const { return d_; }
  constexpr int Dk() const { return kDk[d_]; }
  constexpr int Dr() const { return kDr[d_]; }
  // The cell direction of a neighbour; -1 when (dk, dr) is not one.
  static constexpr int Find(int dk, int dr) {
    for (int d = 0; d < 8; ++d)
      if (kDk[d] == dk && kDr[d] == dr) return d;
    return -1;
  }
  // The step that reaches the neighbour: entries 0 to 7 give steps 2, 6, 1, 4, 3, 5, 7, 0.
  constexpr TStepIndex Step() const { return TStepIndex(kSteps[d_]); }

 private:
  static constexpr int kDk[8] = {-1, 1, -2, 1, 0, 0, 2, -1};
  static constexpr int kDr[8] = {0, 0, -1, 1, 1, -1, 1, -1};
  static constexpr int kSteps[8] = {2, 6, 1, 4, 3, 5, 7, 0};
  int d_;
};
