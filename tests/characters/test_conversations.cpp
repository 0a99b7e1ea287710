// Conversations: the exact byte code of the script lines, two characters on speak-with lines
// naming each other engaged at once, the says steps 51 ticks after the start and 51 apart, a
// partner beyond the count, the end that releases both, the bubbles above the speakers, and
// the list's failures.
#include <gtest/gtest.h>

#include "core/call_log.h"
#include "interface/plate_base.h"
#include "tests/characters/script_fixture.h"

namespace {

using testsupport::ScriptTest;

class Conversations : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    a_ = Scripted("", 60, 30);
    a_->name = "A";
    b_ = Scripted("", 62, 30);
    b_->name = "B";
    Compile(a_, "speak with B about greet\nset mood confused\nwait 1000 frames\nend npc\n");
    Compile(b_, "speak with A about greet\nset mood alert\nwait 1000 frames\nend npc\n");
    SetCallRecording(true);
  }
  void TearDown() override {
    SetCallRecording(false);
    ScriptTest::TearDown();
  }
  // The says of the character, as recorded.
  static std::vector<std::string> Said() {
    std::vector<std::string> out;
    for (const std::string& call : RecordedCalls())
      if (call.rfind("CNpc::Say", 0) == 0) out.push_back(call);
    return out;
  }
  std::vector<uint8_t> CodeOf(std::initializer_list<const char*> lines) {
    conversations_->LoadConversation("test");
    for (const char* line : lines) conversations_->CompileLine(line);
    return conversations_->Get(conversations_->GetCount() - 1).code;
  }
  CNpc* a_ = nullptr;
  CNpc* b_ = nullptr;
};

TEST_F(Conversations, ScriptLinesCompileToTheirExactByteCode) {
  using Bytes = std::vector<uint8_t>;
  EXPECT_EQ(CodeOf({"Partner 1 says \"Hi\""}), (Bytes{0x00, 0x00, 0x01, 0x00, 0x02, 0x48, 0x69, 0x00}));
  EXPECT_EQ(CodeOf({"Partner 0 leaves conversation"}), (Bytes{0x02, 0x00, 0x00}));
  EXPECT_EQ(CodeOf({"partner 258 SPEAKS ok"}), (Bytes{0x01, 0x01, 0x02, 0x00, 0x02, 'o', 'k', 0x00}));
  // "-1" is cut to 16 bits; lines matching no template add nothing.
  EXPECT_EQ(CodeOf({"Partner -1 leaves conversation", "Partner 1 shouts loudly", "a comment"}),
            (Bytes{0x02, 0xFF, 0xFF}));
  const TConversation& greet = conversations_->Get(conversations_->FindConversation("GREET"));
  EXPECT_EQ(greet.code.size(), 8u + 17u + 3u);
  EXPECT_EQ(conversations_->FindConversation("nothing"), -1);
}

TEST_F(Conversations, SpeakersMeetAndSayTheirLinesFiftyOneTicksApart) {
  RunNpcProgram(a_);
  // Whoever runs first starts it: both are engaged on their speak-with lines.
  EXPECT_EQ(a_->program[3], 1);
  EXPECT_EQ(b_->program[3], 1);
  ASSERT_TRUE(conversations_->Get(0).running);
  std::vector<int> saidAt;
  for (int tick = 1; tick <= 200; ++tick) {
    const size_t before = Said().size();
    conversations_->Tick();
    RunNpcProgram(a_);
    RunNpcProgram(b_);
    if (Said().size() != before) saidAt.push_back(tick);
  }
  EXPECT_EQ(saidAt, (std::vector<int>{51, 102}));
  EXPECT_EQ(Said(), (std::vector<std::string>{"CNpc::Say(0,50,Hi)", "CNpc::Say(1,50,Hello there)"}));
  // A left at its leaves step, B at the end: both programs went on past their lines.
  EXPECT_FALSE(conversations_->Get(0).running);
  EXPECT_EQ(a_->mood, kMoodConfused);
  EXPECT_EQ(b_->mood, kMoodAlert);
  EXPECT_EQ(a_->program[3], 0);
  // Each speaker's bubble stands above it, the older one replaced.
  int bubbles = 0;
  for (const auto& bubble : gPlates->GetSpeechBubbles())
    if (bubble->Character() == b_->GetNumber()) {
      ++bubbles;
      EXPECT_EQ(bubble->Text(), "Hello there");
    }
  EXPECT_EQ(bubbles, 1);
  EXPECT_EQ(b_->speechCountdown, 50);
  // Over: it can start again.
  a_->programCounter = 0;
  b_->programCounter = 0;
  const int partners[2] = {0, 1};
  EXPECT_EQ(conversations_->StartConversation(0, npcs_.get(), 2, partners), 1);
}

TEST_F(Conversations, APartnerBeyondTheCountTakesItsTimeAndShowsNothing) {
  conversations_->LoadConversation("far");
  conversations_->CompileLine("Partner 5 says Nothing");
  conversations_->CompileLine("Partner 0 says Late");
  const int far = conversations_->FindConversation("far");
  const int partners[2] = {0, 1};
  ASSERT_EQ(conversations_->StartConversation(far, npcs_.get(), 2, partners), 1);
  for (int tick = 0; tick < 101; ++tick) conversations_->Tick();
  EXPECT_TRUE(Said().empty());
  conversations_->Tick();
  EXPECT_EQ(Said(), (std::vector<std::string>{"CNpc::Say(0,50,Late)"}));
  EXPECT_FALSE(conversations_->Get(far).running) << "the end follows at once";
}

TEST_F(Conversations, AConversationStartsOnlyForPartnersWhoWait) {
  const int partners[2] = {0, 1};
  // Running already: no second start.
  ASSERT_EQ(conversations_->StartConversation(0, npcs_.get(), 2, partners), 1);
  EXPECT_EQ(conversations_->StartConversation(0, npcs_.get(), 2, partners), 0);
  conversations_->EndConversation(0);
  // A partner not on a speak-with line, or missing: nothing changes.
  b_->programCounter = 4;
  EXPECT_EQ(conversations_->StartConversation(0, npcs_.get(), 2, partners), 0);
  const int missing[2] = {0, 77};
  EXPECT_EQ(conversations_->StartConversation(0, npcs_.get(), 2, missing), 0);
  EXPECT_EQ(a_->program[3], 0);
  // Out of bounds, and the wrong-state notices of the characters.
  plat::ClearShownBoxes();
  EXPECT_EQ(conversations_->StartConversation(9, npcs_.get(), 2, partners), 0);
  conversations_->EndConversation(-1);
  b_->ReserveForConversation();
  b_->ReleaseFromConversation();
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Conversation Index out of bounds (9/2)",
                                                "Conversation Index out of bounds in EndConversation(-1/2)",
                                                "Attempt to start conversation for npc who doesn't want to",
                                                "Releasing npc from conversation but it wasn't having one !"}));
  EXPECT_EQ(b_->programCounter, 4);
}

TEST_F(Conversations, TheListsFailures) {
  testsupport::CatchEnd end;
  ASSERT_TRUE(testsupport::Put("list2.dat", "Conversation: missing\nConversation: ../greet\nConversation: greet\n"));
  CConversationManager list("list2.dat");
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.FindConversation("greet"), 0);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Can't open dialog\\missing.cnv", "Can't open dialog\\../greet.cnv"}));
  EXPECT_EQ(testsupport::FatalText([] { CConversationManager none("none.dat"); }), "Can't open none.dat");
}

}  // namespace
