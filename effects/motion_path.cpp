// The motion paths: the straight flight and the standing point.
#include "effects/motion_path.h"

TPathWords CLinearPath::Words(float x, float y, float z, float vx, float vy, float vz, float ax, float ay, float az) {
  return TPathWords{{x, y, z, vx, vy, vz, ax, ay, az, 0, 0, 0}};
}

void CLinearPath::Step() {
  // The position moves with the velocity of before the step.
  for (int i = 0; i < 3; ++i) {
    words_.w[i] += words_.w[3 + i];
    words_.w[3 + i] += words_.w[6 + i];
  }
}

void CLinearPath::GetPosition(float* x, float* y, float* z) {
  *x = words_.w[0];
  *y = words_.w[1];
  *z = words_.w[2];
}

TPathWords CStayPut::Words(float x, float y, float z) { return TPathWords{{x, y, z, 0, 0, 0, 0, 0, 0, 0, 0, 0}}; }

void CStayPut::GetPosition(float* x, float* y, float* z) {
  *x = words_.w[0];
  *y = words_.w[1];
  *z = words_.w[2];
}
