// The processor's vector instructions, asked once.
#include "render/cpu_features.h"

namespace {

// Asks the processor once at start-up and keeps that answer constant beside the set in use, so a
// limit can be lifted again later; AVX2 stays off whenever SSE2 is off.
TCpuFeatures Probe() {
  TCpuFeatures found;
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  found.sse2 = __builtin_cpu_supports("sse2");
  found.avx2 = found.sse2 && __builtin_cpu_supports("avx2");
#endif
  return found;
}

const TCpuFeatures kProcessor = Probe();

}  // namespace

TCpuFeatures gCpuFeatures = kProcessor;

void LimitCpuFeatures(bool sse2) { LimitCpuFeatures(sse2, sse2); }

void LimitCpuFeatures(bool sse2, bool avx2) {
  gCpuFeatures.sse2 = kProcessor.sse2 && sse2;
  gCpuFeatures.avx2 = gCpuFeatures.sse2 && kProcessor.avx2 && avx2;
}
