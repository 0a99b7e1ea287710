// The processor's vector instructions that the pixel paths may use: SSE2 and AVX2 on x86,
// found once by asking the processor (the build itself assumes none beyond the x86-64 base).
// The plain code gives the same pixels; tests switch the vector paths off to compare.
#pragma once

struct TCpuFeatures {
  bool sse2 = false;
  bool avx2 = false;
};

// What the pixel paths use: the processor's answer, or less while a test limits it.
extern TCpuFeatures gCpuFeatures;
inline const TCpuFeatures& GetCpuFeatures() { return gCpuFeatures; }
// Uses at most these features (what the processor lacks stays off); LimitCpuFeatures(true,
// true) gives back the processor's own answer.
void LimitCpuFeatures(bool sse2, bool avx2);
