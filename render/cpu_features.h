// The processor's vector instructions that the pixel paths may use (SSE2 on x86, and AVX2 for
// 32-byte moves), found once by asking the processor. The plain code gives the same pixels; tests switch the vector
// paths off to compare.
#pragma once

struct TCpuFeatures {
  bool sse2 = false;
  bool avx2 = false;
};

// What the pixel paths use: the processor's answer, or less while a test limits it.
extern TCpuFeatures gCpuFeatures;
inline const TCpuFeatures& GetCpuFeatures() { return gCpuFeatures; }
// Uses SSE2 and AVX2 only when `sse2` is set and the processor has them.
void LimitCpuFeatures(bool sse2);
// The same with AVX2 limited apart (used only where SSE2 is used too).
void LimitCpuFeatures(bool sse2, bool avx2);
