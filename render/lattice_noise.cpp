// Lattice value noise: a fixed permutation hashes the lattice corners into a table of 256
// values drawn from the project's 15-bit generator.
#include "render/lattice_noise.h"

#include <cmath>
#include <cstdint>

#include "platform/random.h"

namespace {

// clang-format off
constexpr uint8_t kPermutation[256] = {
    225, 155, 210, 108, 175, 199, 221, 144, 203, 116, 70,  213, 69,  158, 33,  252,
    5,   82,  173, 133, 222, 139, 174, 27,  9,   71,  90,  246, 75,  130, 91,  191,
    169, 138, 2,   151, 194, 235, 81,  7,   25,  113, 228, 159, 205, 253, 134, 142,
    248, 65,  224, 217, 22,  121, 229, 63,  89,  103, 96,  104, 156, 17,  201, 129,
    36,  8,   165, 110, 237, 117, 231, 56,  132, 211, 152, 20,  181, 111, 239, 218,
    170, 163, 51,  172, 157, 47,  80,  212, 176, 250, 87,  49,  99,  242, 136, 189,
    162, 115, 44,  43,  124, 94,  150, 16,  141, 247, 32,  10,  198, 223, 255, 72,
    53,  131, 84,  57,  220, 197, 58,  50,  208, 11,  241, 28,  3,   192, 62,  202,
    18,  215, 153, 24,  76,  41,  15,  179, 39,  46,  55,  6,   128, 167, 23,  188,
    106, 34,  187, 140, 164, 73,  112, 182, 244, 195, 227, 13,  35,  77,  196, 185,
    26,  200, 226, 119, 31,  123, 168, 125, 249, 68,  183, 230, 177, 135, 160, 180,
    12,  1,   243, 148, 102, 166, 38,  238, 251, 37,  240, 126, 64,  74,  161, 40,
    184, 149, 171, 178, 101, 66,  29,  59,  146, 61,  254, 107, 42,  86,  154, 4,
    236, 232, 120, 21,  233, 209, 45,  98,  193, 114, 78,  19,  206, 14,  118, 127,
    48,  79,  147, 85,  30,  207, 219, 54,  88,  234, 190, 122, 95,  67,  143, 109,
    137, 214, 145, 93,  92,  100, 245, 0,   216, 186, 60,  83,  105, 97,  204, 52};
// clang-format on

constexpr float kOctave = 0.46296295f;

float gValues[256];
// Each dimension draws the table on its own first call.
bool gFilled[3] = {false, false, false};

void DrawTable(int dimension) {
  if (gFilled[dimension - 2]) return;
  gFilled[dimension - 2] = true;
  for (float& value : gValues)
    value = 1.0f - static_cast<float>(plat::Random()) / static_cast<float>(plat::kRandomMax) * 2.0f;
}

int Perm(int index) { return kPermutation[index & 255]; }

// A hashed corner's value: hash p selects entry p - 1; the corner that hashes to 0 (which would
// select the entry before the table) takes the last entry, which no other hash reaches.
float Corner(int hash) { return gValues[hash == 0 ? 255 : hash - 1]; }

// The lattice cell of a coordinate (its floor) and the fraction within it. Coordinates too
// large to split (or not numbers) count as 0.
void Split(float v, int& cell, float& fraction) {
  if (!(std::fabs(v) < 1e9f)) v = 0.0f;
  float floor = std::floor(v);
  cell = static_cast<int>(floor);
  fraction = v - floor;
}

float Lerp(float low, float high, float f) { return low * (1.0f - f) + high * f; }

// Blends the 2^n corner values (bit k of the index: the upper corner along axis k) along each
// axis in turn.
float Blend(float* values, const float* fractions, int axes) {
  for (int axis = 0, count = 1 << axes; axis < axes; ++axis, count >>= 1)
    for (int i = 0; i < count / 2; ++i)
      values[i] = Lerp(values[2 * i], values[2 * i + 1], fractions[axis]);
  return values[0];
}

}  // namespace

float Noise2(float x, float y) {
  DrawTable(2);
  int c[2];
  float f[2];
  Split(x, c[0], f[0]);
  Split(y, c[1], f[1]);
  float v[4];
  for (int i = 0; i < 4; ++i) v[i] = Corner(Perm(c[0] + (i & 1) + Perm(c[1] + (i >> 1 & 1))));
  return Blend(v, f, 2);
}

float Noise3(float x, float y, float z) {
  DrawTable(3);
  int c[3];
  float f[3];
  Split(x, c[0], f[0]);
  Split(y, c[1], f[1]);
  Split(z, c[2], f[2]);
  float v[8];
  for (int i = 0; i < 8; ++i)
    v[i] = Corner(Perm(c[0] + (i & 1) + Perm(c[1] + (i >> 1 & 1) + Perm(c[2] + (i >> 2 & 1)))));
  return Blend(v, f, 3);
}

float Noise4(float x, float y, float z, float w) {
  DrawTable(4);
  int c[4];
  float f[4];
  Split(x, c[0], f[0]);
  Split(y, c[1], f[1]);
  Split(z, c[2], f[2]);
  Split(w, c[3], f[3]);
  float v[16];
  for (int i = 0; i < 16; ++i)
    v[i] = Corner(
        Perm(c[0] + (i & 1) +
             Perm(c[1] + (i >> 1 & 1) + Perm(c[2] + (i >> 2 & 1) + Perm(c[3] + (i >> 3 & 1))))));
  return Blend(v, f, 4);
}

float FractalNoise2(float x, float y, int octaves) {
  float sum = 0.0f, amplitude = 1.0f;
  for (int i = 0; i < octaves; ++i, amplitude *= kOctave, x *= kOctave, y *= kOctave)
    sum += std::fabs(Noise2(x, y)) * amplitude;
  return sum;
}

float FractalNoise3(float x, float y, float z, int octaves) {
  float sum = 0.0f, amplitude = 1.0f;
  for (int i = 0; i < octaves; ++i, amplitude *= kOctave, x *= kOctave, y *= kOctave)
    sum += std::fabs(Noise3(x, y, z)) * amplitude;
  return sum;
}

float FractalNoise4(float x, float y, float z, float w, int octaves) {
  float sum = 0.0f, amplitude = 1.0f;
  for (int i = 0; i < octaves; ++i, amplitude *= kOctave, x *= kOctave, y *= kOctave)
    sum += std::fabs(Noise4(x, y, z, w)) * amplitude;
  return sum;
}

void ResetLatticeNoise() {
  for (bool& filled : gFilled) filled = false;
}

float FractalNoise2Double(float x, float y, int octaves) {
  double sum = 0.0, amplitude = 1.0, px = x, py = y;
  for (int i = 0; i < octaves; ++i, amplitude *= kOctave, px *= kOctave, py *= kOctave)
    sum += std::fabs(Noise2(static_cast<float>(px), static_cast<float>(py))) * amplitude;
  return static_cast<float>(sum);
}

float ClampNoise(float value, float low, float high) {
  if (value < low) return low;
  if (value > high) return high;
  return value;
}
