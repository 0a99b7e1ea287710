// The sample world's conversations: the list "convlist.dat" with one conversation, "greet",
// its script "dialog\greet.cnv" (two lines each for the two partners, then both leave), and
// the keeper's emotion file "keeper.emo", written with the game's own writer.
#include "characters/emotion_actor.h"
#include "sample/sample_characters.h"

namespace sample {

namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

}  // namespace

std::string SampleGreetScript() {
  return "Partner 0 says \"Good day to you.\"\n"
         "Partner 1 says \"And to you. Fine weather.\"\n"
         "Partner 0 says \"The well is full again.\"\n"
         "Partner 1 says \"Good. Farewell, then.\"\n"
         "Partner 0 leaves conversation\n"
         "Partner 1 leaves conversation\n";
}

void AddConversations(CSampleOutput& output) {
  output.Add("convlist.dat", Bytes(std::string("Conversation: ") + kSampleConversation + "\n"));
  output.Add(std::string("dialog\\") + kSampleConversation + ".cnv", Bytes(SampleGreetScript()));
  // The keeper takes a theft badly.
  TEmotionActor keeper;
  keeper.mode = kEmotionAverage;
  const int robbed = keeper.AddTrigger(kSampleTheftTrigger, -0.5f);
  keeper.AddReaction(robbed, "Thief!", -1.0f);
  keeper.AddReaction(robbed, "Hmm.", 0.0f);
  output.Add(kSampleKeeperEmotions, keeper.Encode());
}

}  // namespace sample
