// CPath and its classes: the motion paths that carry path objects through the 3-D scene, one
// point a step. CLinearPath moves with a velocity and an acceleration, CStayPut stands still
// (the other classes come with the spells that use them).
#pragma once

// The twelve parameter words of a path, whose meaning each class fixes.
struct TPathWords {
  float w[12] = {};
};

class CPath {
 public:
  virtual ~CPath() = default;
  virtual void Init(const TPathWords& words) { words_ = words; }
  // Advances the path by one step.
  virtual void Step() = 0;
  // The current point (it does not advance the path).
  virtual void GetPosition(float* x, float* y, float* z) = 0;
  virtual CPath* Clone() const = 0;

 protected:
  TPathWords words_;
};

// Words 0-2 the position, 3-5 the velocity, 6-8 the acceleration.
class CLinearPath : public CPath {
 public:
  // The words of a flight from the position with the velocity and acceleration.
  static TPathWords Words(float x, float y, float z, float vx, float vy, float vz, float ax = 0, float ay = 0,
                          float az = 0);
  void Step() override;
  void GetPosition(float* x, float* y, float* z) override;
  CPath* Clone() const override { return new CLinearPath(*this); }
};

// Words 0-2 the position.
class CStayPut : public CPath {
 public:
  static TPathWords Words(float x, float y, float z);
  void Step() override {}
  void GetPosition(float* x, float* y, float* z) override;
  CPath* Clone() const override { return new CStayPut(*this); }
};
