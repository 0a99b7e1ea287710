// Lattice value noise in two, three and four dimensions, and its fractal sums over octaves.
#pragma once

// Value noise: the corners of the integer lattice cell around the point hold values of -1 to 1
// from the value table, blended linearly along x, then y, then z, then w.
float Noise2(float x, float y);
float Noise3(float x, float y, float z);
float Noise4(float x, float y, float z, float w);

// The sum over octaves of |noise| x amplitude: each octave scales the amplitude, x and y by
// 0.46296295 (z and w stay). Never negative.
float FractalNoise2(float x, float y, int octaves);
float FractalNoise3(float x, float y, float z, int octaves);
float FractalNoise4(float x, float y, float z, float w, int octaves);

// The value table is drawn from the project's generator on the first call of each dimension;
// this forgets that it was drawn, so the next call of each draws it again (tests).
void ResetLatticeNoise();

// The 2-D sum again with its running sum, amplitude and coordinates kept in double and
// rounded to float only where noise is taken: the same values but for float rounding.
float FractalNoise2Double(float x, float y, int octaves);
// The value held within [low, high]: below low gives low, above high gives high.
float ClampNoise(float value, float low, float high);
