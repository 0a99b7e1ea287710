// A theft reported to the owner of the object taken: the owner's group, those who see the
// thief, the emotion they are given; objects of nobody tell nobody.
#include <gtest/gtest.h>

#include "characters/npc_manager.h"
#include "core/call_log.h"
#include "sample/sample_objects.h"
#include "tests/support/file_text.h"
#include "tests/world/sample_types_world.h"

namespace {

class Theft : public testsupport::SampleTypesWorld {
 protected:
  void SetUp() override {
    SampleTypesWorld::SetUp();
    npcs_ = std::make_unique<CNpcManager>(nullptr, cubes_.get(), nullptr, grid_.get(), nullptr, nullptr);
    ASSERT_TRUE(testsupport::Put("class.txt", "set sight 10\nend class\n"));
    FILE* file = plat::OpenFile("class.txt", "rt");
    const int seer = npcs_->AddClass(file, "seer");
    std::fclose(file);
    // 0 the thief; 1 owns nothing; 2 the owner and 3, 4 of its group; 5 owns alone.
    const int places[][2] = {{5000, 5000}, {5100, 5000}, {5000, 5200}, {5300, 5000}, {9000, 9000}, {5000, 5100}};
    for (const auto& p : places) npcs_->GetNpc(npcs_->AddNpc(nullptr, seer, 0, 0, nullptr))->SetTarget(p[0], p[1]);
    for (int member : {2, 3, 4}) npcs_->GetNpc(member)->group = 7;
    gObjectManager = objects_.get();
    SetCallRecording(true);
  }
  void TearDown() override {
    SetCallRecording(false);
    gObjectManager = nullptr;
    gMap = nullptr;
    npcs_.reset();
    SampleTypesWorld::TearDown();
  }
  // A world with one barrel (owned by `owner`, or nobody for -1) at (40, 20) of cell (10, 10).
  void OpenWithBarrel(int owner) {
    OpenWorld({{{10, 10}, Cell({Entry(sample::kTypeBarrel, 40, 20, 0, [owner](TObjectSemantics& s) {
                                 if (owner >= 0) SetAttribute(s, kAttrProperty, owner);
                               })})}});
    gMap = map_.get();
  }
  std::vector<std::string> Robbed() {
    std::vector<std::string> out;
    for (const std::string& call : RecordedCalls())
      if (call.rfind("CNpc::RaiseEmotion", 0) == 0) out.push_back(call);
    return out;
  }
  std::unique_ptr<CNpcManager> npcs_;
};

TEST_F(Theft, TheOwnersGroupThatSeesTheThiefIsRobbed) {
  OpenWithBarrel(2);
  // Outside the map's loaded window: the object is made from its entry for the question.
  const int objects = objects_->GetObjectCount();
  npcs_->ReportTheft(10 * 64, 10 * 64, 0, 0);
  EXPECT_EQ(Robbed(), (std::vector<std::string>{"CNpc::RaiseEmotion(2,Robbed,0)", "CNpc::RaiseEmotion(3,Robbed,0)"}));
  EXPECT_EQ(objects_->GetObjectCount(), objects) << "the object made for the question is gone";
}

TEST_F(Theft, AnOwnerWithoutAGroupIsAskedAlone) {
  OpenWithBarrel(5);
  npcs_->ReportTheft(10 * 64, 10 * 64, 0, 0);
  EXPECT_EQ(Robbed(), (std::vector<std::string>{"CNpc::RaiseEmotion(5,Robbed,0)"}));
}

TEST_F(Theft, ObjectsOfNobodyOrOfNoCharacterTellNobody) {
  for (int owner : {-1, 40, 6}) {
    OpenWithBarrel(owner);
    ClearRecordedCalls();
    npcs_->ReportTheft(10 * 64, 10 * 64, 0, 0);
    EXPECT_TRUE(Robbed().empty()) << owner;
    map_.reset();
    objects_->SetMap(nullptr);
  }
  OpenWithBarrel(2);
  npcs_->ReportTheft(11 * 64, 10 * 64, 0, 0);  // no object there
  EXPECT_TRUE(Robbed().empty());
}

}  // namespace
