// Emotion actors: the four update modes, the nearest reaction, feelings kept per other
// character and the reaction said, the emotion file byte for byte and its bounds.
#include <gtest/gtest.h>

#include <cstring>

#include "characters/emotion_actor.h"
#include "core/call_log.h"
#include "tests/characters/script_fixture.h"

namespace {

TEST(EmotionActor, UpdateModesMoveTheValueAndClampIt) {
  const struct {
    int mode, period;
    float value;
    std::vector<float> after;  // the value after each update, from 0
  } cases[] = {
      {kEmotionAverage, 0, 1.0f, {1.0f, 1.0f, 1.0f}},         // 1 + 1/2 is clamped
      {kEmotionAverage, 0, -0.6f, {-0.6f, -0.9f, -1.0f}},     // -0.9 - 0.2 is clamped
      {kEmotionSum, 0, 0.4f, {0.4f, 0.8f, 1.0f}},
      {kEmotionPeriodic, 3, 0.3f, {0.3f, 0.45f, 0.3f, 0.45f}},  // update 3 sets and restarts at 1
      {kEmotionPeriodic, 0, 0.3f, {0.3f, 0.45f, 0.55f}},     // no period: the average
      {kEmotionSet, 0, -0.25f, {-0.25f, -0.25f}},
      {7, 0, 0.5f, {0.0f}},                                   // no such mode: nothing
  };
  for (const auto& c : cases) {
    TEmotionActor actor;
    actor.mode = c.mode;
    actor.period = c.period;
    actor.AddTrigger("t", c.value);
    for (size_t i = 0; i < c.after.size(); ++i) {
      actor.Update(0);
      EXPECT_NEAR(actor.current, c.after[i], 1e-5) << "mode " << c.mode << " update " << i + 1;
    }
  }
}

TEST(EmotionActor, TheNearestReactionWinsTheFirstOnTies) {
  TEmotionReactionList list;
  list.texts = {"low", "middle", "high"};
  list.values = {-1, 0, 1};
  for (auto [x, index] : {std::pair{0.4f, 1}, {0.5f, 1}, {-0.6f, 0}, {0.9f, 2}, {4.5f, 2}, {5.5f, -1}})
    EXPECT_EQ(list.Nearest(x), index) << x;
  EXPECT_EQ(TEmotionReactionList{}.Nearest(0), -1);
}

// The file of a known actor, field by field.
std::vector<uint8_t> KnownFile() {
  std::vector<uint8_t> b;
  auto i32 = [&](int32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(uint8_t(uint32_t(v) >> (8 * k)));
  };
  auto f32 = [&](float f) {
    int32_t v;
    std::memcpy(&v, &f, 4);
    i32(v);
  };
  auto text = [&](const char* t) {
    i32(int32_t(std::strlen(t)));
    for (const char* c = t; *c; ++c) b.push_back(uint8_t(*c));
    b.push_back(0);
  };
  i32(2), i32(3);  // periodic, period 3
  i32(1);          // one trigger
  i32(0), f32(-0.5f), i32(300), i32(300), i32(0), text("Robbed");
  i32(4), f32(0.25f);  // update count, value
  i32(2), text("Thief!"), f32(-1.0f), text("Hmm."), f32(0.0f);
  return b;
}

TEST(EmotionActor, TheFileRoundTripsByteForByte) {
  TEmotionActor actor;
  actor.mode = kEmotionPeriodic;
  actor.period = 3;
  const int robbed = actor.AddTrigger("Robbed", -0.5f);
  actor.AddReaction(robbed, "Thief!", -1.0f);
  actor.AddReaction(robbed, "Hmm.", 0.0f);
  actor.updateCount = 4;
  actor.current = 0.25f;
  EXPECT_EQ(actor.Encode(), KnownFile());
  TEmotionActor read;
  ASSERT_TRUE(read.Decode(KnownFile().data(), KnownFile().size()));
  EXPECT_EQ(read.Encode(), KnownFile());
  EXPECT_EQ(read.FindTrigger("ROBBED"), 0);
  EXPECT_EQ(read.reactions[0].texts[1], "Hmm.");
}

TEST(EmotionActor, BadFilesAreRefusedWholeAndLeaveTheActorAsItWas) {
  const std::vector<uint8_t> good = KnownFile();
  TEmotionActor actor;
  actor.AddTrigger("kept");
  // Every shorter file, and one with a byte too many.
  for (size_t n = 0; n < good.size(); ++n) EXPECT_FALSE(actor.Decode(good.data(), n)) << n;
  std::vector<uint8_t> longer = good;
  longer.push_back(0);
  EXPECT_FALSE(actor.Decode(longer.data(), longer.size()));
  // Counts and lengths beyond the bounds, a count of updates below 0 (the average would divide
  // by it), and a name without its zero.
  auto patched = [&](size_t at, int32_t value) {
    std::vector<uint8_t> b = good;
    std::memcpy(&b[at], &value, 4);
    return b;
  };
  for (const std::vector<uint8_t>& bad :
       {patched(8, TEmotionActor::kMaxTriggers + 1), patched(8, -1), patched(32, 5000), patched(32, -2),
        patched(43, -1), patched(51, TEmotionActor::kMaxReactions + 1)})
    EXPECT_FALSE(actor.Decode(bad.data(), bad.size()));
  std::vector<uint8_t> unended = good;
  unended[42] = 'x';
  EXPECT_FALSE(actor.Decode(unended.data(), unended.size()));
  EXPECT_EQ(actor.FindTrigger("kept"), 0);
  // Through files: a missing one, or one outside the data folder, reads nothing.
  EXPECT_EQ(actor.Load("missing.emo"), 0);
  EXPECT_EQ(actor.Load("/etc/passwd"), 0);
  EXPECT_EQ(actor.Save("../out.emo"), 0);
}

class Emotions : public testsupport::ScriptTest {};

TEST_F(Emotions, FeelingsAreKeptPerCharacterAndTheNearestReactionIsSaid) {
  CNpc* keeper = MakeAt(figure_, testsupport::CellCentreX(60, 30), testsupport::CellCentreY(30));
  // Without an actor a trigger does nothing.
  SetCallRecording(true);
  keeper->RaiseEmotion("Robbed", 3);
  keeper->emotionActor = std::make_unique<TEmotionActor>();
  const int robbed = keeper->emotionActor->AddTrigger("Robbed", -0.5f);
  keeper->emotionActor->AddReaction(robbed, "Thief!", -1.0f);
  keeper->emotionActor->AddReaction(robbed, "Hmm.", 0.0f);
  keeper->RaiseEmotion("robbed", 3);
  keeper->RaiseEmotion("Robbed", 4);
  keeper->RaiseEmotion("Robbed", 3);
  ASSERT_EQ(keeper->feelings.size(), 2u);
  EXPECT_FLOAT_EQ(keeper->feelings[0].value, -0.5f + -0.5f / 3);  // key 3: updates 1 and 3
  EXPECT_FLOAT_EQ(keeper->feelings[1].value, -0.25f);             // key 4: update 2
  std::vector<std::string> said;
  for (const std::string& call : RecordedCalls())
    if (call.rfind("CNpc::Say", 0) == 0) said.push_back(call);
  EXPECT_EQ(said, (std::vector<std::string>{"CNpc::Say(0,50,Thief!)", "CNpc::Say(0,50,Hmm.)", "CNpc::Say(0,50,Thief!)"}));
  plat::ClearShownBoxes();
  keeper->RaiseEmotion("Kicked", 3);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Missing emotion trigger Kicked"}));
  SetCallRecording(false);
}

}  // namespace
