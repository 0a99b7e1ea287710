// The retoucher: filing and freeing jobs, their countdowns and busy characters, the lines
// handed to the character by kind, a lit light left alone, triggers, and jobs following a
// moved object.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "characters/npc.h"
#include "characters/npc_manager.h"
#include "core/call_log.h"
#include "core/debug_log.h"
#include "tests/support/npc_classes.h"
#include "tests/world/sample_types_world.h"
#include "world/retoucher.h"

namespace {

constexpr int kCharacter = 4;

class Retoucher : public testsupport::SampleTypesWorld {
 protected:
  void SetUp() override {
    SampleTypesWorld::SetUp();
    npcs_ = std::make_unique<CNpcManager>(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    testsupport::AddPlainCharacters(*npcs_, 8);
    SetCallRecording(true);
  }
  void TearDown() override {
    SetCallRecording(false);
    SampleTypesWorld::TearDown();
  }
  void MakeRetoucher(CMap* map = nullptr) {
    retoucher_ =
        std::make_unique<CRetoucher>(grid_.get(), npcs_.get(), nullptr, objects_.get(), map);
  }
  static TRetouch Job(int kind, int countdown, int character = kCharacter, int x = 640, int y = 640,
                      int slot = 0) {
    TRetouch job{};
    job.kind = kind;
    job.free = 1;  // whatever the script left there
    job.countdown = countdown;
    job.character = character;
    job.x = x, job.y = y, job.slot = slot;
    return job;
  }
  // The script lines handed out since the last look.
  std::vector<std::string> Handed() {
    std::vector<std::string> lines;
    for (const std::string& call : RecordedCalls())
      if (call.rfind("GoRetouch", 0) == 0 || call.rfind("goretouch", 0) == 0) lines.push_back(call);
    ClearRecordedCalls();
    return lines;
  }
  static bool Logged(const std::string& line) {
    auto lines = DebugLogLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  std::unique_ptr<CNpcManager> npcs_;
  std::unique_ptr<CRetoucher> retoucher_;
};

using Lines = std::vector<std::string>;

TEST_F(Retoucher, AddReusesFreedEntriesFromTheHintOn) {
  MakeRetoucher();
  ClearDebugLogLines();
  TRetouch job = Job(kRetouchUse, 5, kCharacter, 100, 200, 3);
  EXPECT_EQ(retoucher_->Add(&job), 0);
  EXPECT_TRUE(Logged("Retouch 0:100,200,3"));
  EXPECT_EQ(retoucher_->GetRetouch(0)->free, 0);
  EXPECT_EQ(retoucher_->Add(&job), 1);
  EXPECT_EQ(retoucher_->Add(&job), 2);
  retoucher_->Remove(2);
  retoucher_->Remove(0);
  EXPECT_EQ(retoucher_->Add(&job), 0);  // the lower freed index
  EXPECT_EQ(retoucher_->Add(&job), 2);  // the next free one past the hint
  EXPECT_EQ(retoucher_->Add(&job), 3);  // none free: the list grows
  EXPECT_EQ(retoucher_->GetCount(), 4);
  retoucher_->Remove(-1);  // outside the list: nothing
  retoucher_->Remove(4);
  EXPECT_EQ(retoucher_->GetRetouch(4), nullptr);
  EXPECT_EQ(retoucher_->Add(&job), 4);
}

TEST_F(Retoucher, CountdownsRunJobsByKind) {
  MakeRetoucher();
  TRetouch create = Job(kRetouchCreate, 2), use = Job(kRetouchUse, 0, 7),
           nobody = Job(kRetouchUse, 0, -1);
  retoucher_->Add(&create);
  retoucher_->Add(&use);
  retoucher_->Add(&nobody);
  ClearRecordedCalls();
  retoucher_->Tick();
  EXPECT_EQ(Handed(), Lines({"goretouchuseobject(7,1)"}));
  EXPECT_EQ(retoucher_->GetRetouch(0)->countdown, 1);
  EXPECT_EQ(retoucher_->GetRetouch(1)->countdown, -1);
  EXPECT_EQ(retoucher_->GetRetouch(2)->countdown, -1);  // done, handed to nobody
  retoucher_->Tick();
  EXPECT_EQ(Handed(), Lines{});
  retoucher_->Tick();
  EXPECT_EQ(Handed(), Lines({"GoRetouchCreateObject(4,0)"}));
  // Done jobs stay in use until removed, and never run again.
  for (int i = 0; i < 20; ++i) retoucher_->Tick();
  EXPECT_EQ(Handed(), Lines{});
  EXPECT_EQ(retoucher_->GetRetouch(0)->free, 0);
  EXPECT_EQ(retoucher_->GetRetouch(0)->countdown, -1);
}

TEST_F(Retoucher, ABusyCharacterDelaysTheJob15TicksAtATime) {
  MakeRetoucher();
  TRetouch job = Job(kRetouchCreate, 0);
  retoucher_->Add(&job);
  npcs_->GetNpc(kCharacter)->flags = CRetoucher::kBusy;
  retoucher_->Tick();
  EXPECT_EQ(retoucher_->GetRetouch(0)->countdown, 15);
  for (int i = 0; i < 15; ++i) retoucher_->Tick();
  EXPECT_EQ(retoucher_->GetRetouch(0)->countdown, 0);
  retoucher_->Tick();  // still busy
  EXPECT_EQ(retoucher_->GetRetouch(0)->countdown, 15);
  EXPECT_EQ(Handed(), Lines{});
  // The second busy state alone does not hold a plain job.
  npcs_->GetNpc(kCharacter)->flags = CRetoucher::kBusyToo;
  for (int i = 0; i < 16; ++i) retoucher_->Tick();
  EXPECT_EQ(Handed(), Lines({"GoRetouchCreateObject(4,0)"}));
}

TEST_F(Retoucher, ALightStillLitIsLeftAlone) {
  // A torch (it gives light) in cell (10, 10) slot 0 and a barrel in slot 1.
  OpenWorld(
      {{{10, 10}, Cell({Entry(sample::kTypeTorch, 10, 10), Entry(sample::kTypeBarrel, 20, 20)})}});
  MakeRetoucher(map_.get());
  TRetouch lit = Job(kRetouchUseUnlessLit, 0, kCharacter, 650, 650, 0);
  TRetouch unlit = Job(kRetouchUseUnlessLit, 0, kCharacter, 660, 660, 1);
  retoucher_->Add(&lit);
  retoucher_->Add(&unlit);
  ClearRecordedCalls();
  retoucher_->Tick();
  EXPECT_EQ(Handed(), Lines({"goretouchuseobject(4,1)"}));
  EXPECT_EQ(retoucher_->GetRetouch(0)->countdown, -1);  // done, nothing to do
  // Either busy state makes the job try again in 15 ticks.
  TRetouch again = Job(kRetouchUseUnlessLit, 0, kCharacter, 660, 660, 1);
  retoucher_->Add(&again);
  npcs_->GetNpc(kCharacter)->flags = CRetoucher::kBusyToo;
  retoucher_->Tick();
  EXPECT_EQ(retoucher_->GetRetouch(2)->countdown, 15);
  EXPECT_EQ(Handed(), Lines{});
}

TEST_F(Retoucher, TriggerFindsOnlyPendingJobs) {
  MakeRetoucher();
  TRetouch done = Job(kRetouchUse, 0), waiting = Job(kRetouchUse, 40),
           other = Job(kRetouchCreate, 40);
  retoucher_->Add(&done);
  retoucher_->Add(&other);
  retoucher_->Add(&waiting);
  retoucher_->Tick();  // the first runs: countdown -1
  ClearRecordedCalls();
  EXPECT_EQ(retoucher_->Trigger(kCharacter, kRetouchUse), 1);
  EXPECT_EQ(Handed(), Lines({"goretouchuseobject(4,2)"}));
  EXPECT_EQ(retoucher_->GetRetouch(2)->countdown, -1);
  EXPECT_EQ(retoucher_->Trigger(kCharacter, kRetouchUse), 0);
  EXPECT_EQ(retoucher_->Trigger(9, kRetouchCreate), 0);
  EXPECT_EQ(retoucher_->Trigger(kCharacter, kRetouchCreate), 1);
  EXPECT_EQ(Handed(), Lines({"GoRetouchCreateObject(4,1)"}));
}

TEST_F(Retoucher, UseJobsFollowAMovedObject) {
  MakeRetoucher();
  TRetouch use = Job(kRetouchUse, 9, kCharacter, 100, 200, 1),
           lit = Job(kRetouchUseUnlessLit, 9, 2, 100, 200, 1);
  TRetouch create = Job(kRetouchCreate, 9, kCharacter, 100, 200, 1),
           elsewhere = Job(kRetouchUse, 9, 2, 100, 200, 2);
  retoucher_->Add(&use);
  retoucher_->Add(&lit);
  retoucher_->Add(&create);
  retoucher_->Add(&elsewhere);
  ClearDebugLogLines();
  retoucher_->MoveObject(100, 200, 1, 300, 400, 0);
  EXPECT_TRUE(Logged("Retouch 0:100,200,1 changes into 300,400,0"));
  EXPECT_TRUE(Logged("Retouch 1:100,200,1 changes into 300,400,0"));
  EXPECT_EQ(DebugLogLines().size(), 2u);
  EXPECT_EQ(retoucher_->GetRetouch(1)->x, 300);
  EXPECT_EQ(retoucher_->GetRetouch(1)->slot, 0);
  EXPECT_EQ(retoucher_->GetRetouch(2)->x, 100);  // a re-creation keeps its place
  EXPECT_EQ(retoucher_->GetRetouch(3)->slot, 2);
}

}  // namespace
