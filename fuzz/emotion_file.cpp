// Fuzzes the emotion file reader: any file is read whole within its bounds or refused; one
// that is read writes back to bytes that read to the same actor, and its triggers update the
// value within -1 to 1.
#include <cmath>
#include <cstdint>

#include "characters/emotion_actor.h"
#include "fuzz/support/fuzz_files.h"

using fuzzsupport::Require;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::AnswerBoxesAndThrowOnEnd();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TEmotionActor actor;
  if (!actor.Decode(data, size)) return 0;
  Require(actor.triggers.triggers.size() <= size_t(TEmotionActor::kMaxTriggers), "at most 1024 triggers");
  Require(actor.reactions.size() == actor.triggers.triggers.size(), "a reaction list per trigger");
  const std::vector<uint8_t> written = actor.Encode();
  TEmotionActor again;
  Require(again.Decode(written.data(), written.size()), "what is written reads back");
  Require(again.Encode() == written, "and writes the same bytes");
  bool finite = std::isfinite(actor.current);
  for (const TEmotionTrigger& t : actor.triggers.triggers) finite = finite && std::isfinite(t.value);
  for (size_t i = 0; i < actor.triggers.triggers.size(); ++i) {
    actor.Update(int(i));
    if (finite) Require(actor.current >= -1 && actor.current <= 1, "the value stays within -1 to 1");
    actor.reactions[i].Nearest(actor.current);
  }
  return 0;
}
