// The characters' test world: a folder with picture list 4 of small figures, their cube
// templates, animation list 0 over them, and the managers the characters are given (images,
// cubes, animations, an empty walk grid with blocked borders, locations, inventory stores),
// with an NPC manager over them. Classes come from the lines a test gives.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "characters/npc.h"
#include "characters/npc_manager.h"
#include "characters/universal_inventory.h"
#include "core/animation_manager.h"
#include "core/call_log.h"
#include "core/debug_log.h"
#include "core/image_manager.h"
#include "core/options_record.h"
#include "net/net_players.h"
#include "net/net_queue.h"
#include "platform/dialogs/msgbox.h"
#include "platform/files.h"
#include "platform/random.h"
#include "render/rle_sprite.h"
#include "tests/support/character_managers.h"
#include "tests/support/fatal_end.h"
#include "tests/support/file_text.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/temp_folder.h"
#include "world/cell_manager.h"
#include "world/cube_manager.h"
#include "world/location_list.h"

namespace testsupport {

// The animations of the fixture's list 0, five directions each (animation = first + d).
struct TFixtureAnimations {
  static constexpr int kStill = 0;       // 1 frame
  static constexpr int kWalk = 5;        // 4 frames
  static constexpr int kFightWalk = 10;  // 4 frames
  static constexpr int kRun = 15;        // 4 frames
  static constexpr int kDie = 20;        // 3 frames
  static constexpr int kFight = 25;      // 3 frames, strike at 1
  static constexpr int kCount = 30;
  static constexpr int kFrames[6] = {1, 4, 4, 4, 3, 3};
  static constexpr int kWidth = 24;
  static constexpr int kHeight = 48;
  // Frame f of any animation: left offset 2 + f, top offset 4, right margin 6 + f.
  static constexpr int Left(int f) { return 2 + f; }
  static constexpr int kTop = 4;
  static constexpr int Right(int f) { return 6 + f; }
};
// The cube of every figure: x 8, y 44, base 0, length 16, height 40, depth 16.
constexpr TCube kFigureCube{8, 44, 0, 16, 40, 16, 0, 0, 0};

// The class lines of a figure that stands and walks (and fights, dies, runs), alignment 1.
inline std::string FigureClass(const std::string& name, const std::string& extra = "") {
  return "new class " + name +
         "\nstill 0,1,2,3,4\nwalk 5,6,7,8,9\nfight walk  10,11,12,13,14\nrun 15,16,17,18,19"
         "\ndie 20,21,22,23,24\nfight 25,26,27,28,29\nset allignment 1\nset sight 10\nset hearing 6\n" +
         extra + "end class\n";
}

inline void WriteFigureLists() {
  // Picture lists 0 to 6 (list 4 the figures), animation lists 0 and 1, cube list 4.
  for (int n = 0; n < 7; ++n) {
    TIndexedFile pictures(("static\\Packedb." + std::to_string(n)).c_str(),
                          ("static\\Packedi." + std::to_string(n)).c_str(), kPictureRecordBytes, 0, 0);
    ASSERT_EQ(pictures.Open("wb+"), 0);
    if (n != 4) continue;
    std::vector<uint16_t> pixels(TFixtureAnimations::kWidth * TFixtureAnimations::kHeight, 0x7BEF);
    TRleSpritePtr sprite(EncodeRleSprite(pixels.data(), TFixtureAnimations::kWidth, TFixtureAnimations::kHeight));
    TIndexedFile animations("static\\aPackedb.0", "static\\aPackedi.0", kAnimationRecordBytes, kAnimationOffsetField, 0);
    ASSERT_EQ(animations.Open("wb+"), 0);
    std::vector<uint8_t> cubes;
    for (int a = 0; a < TFixtureAnimations::kCount; ++a) {
      const int frames = TFixtureAnimations::kFrames[a / 5];
      std::vector<TAnimationFrame> list;
      for (int f = 0; f < frames; ++f) {
        const int id = CImageManager::AppendPicture(pictures, sprite.get());
        list.emplace_back(id, TFixtureAnimations::kWidth, TFixtureAnimations::kHeight, TFixtureAnimations::Left(f),
                          TFixtureAnimations::kTop, static_cast<int16_t>(TFixtureAnimations::Right(f)), 0);
        uint8_t cube[kCubeTemplateBytes];
        EncodeCube(kFigureCube, cube);
        cubes.insert(cubes.end(), cube, cube + kCubeTemplateBytes);
      }
      CAnimationManager::AppendAnimation(animations, 4, list, a / 5 == 5 ? 1 : 0);
    }
    ASSERT_TRUE(plat::WriteWholeFile("static\\collide.4", cubes.data(), cubes.size()));
  }
  TIndexedFile empty("static\\aPackedb.1", "static\\aPackedi.1", kAnimationRecordBytes, kAnimationOffsetField, 0);
  ASSERT_EQ(empty.Open("wb+"), 0);
}

class CharacterTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    folder_ = std::make_unique<TempFolder>();
    ResetLogsForTest();
    plat::ClearShownBoxes();
    plat::SeedRandom(1);
    ASSERT_TRUE(plat::MakeFolder("static"));
    WriteFigureLists();
    managers_.Open("static\\store");
    savedOptions_ = gOptions;
    gOptions.secondPercentage = 100;
    gOptions.rgb565 = 1;
    savedOut_ = gOutQueue;
    savedPlayers_ = gPlayers;
    gPlayers = nullptr;
    gOutQueue = nullptr;
    MakeManager();
  }
  void TearDown() override {
    managers_.Close();
    gNpcManager = nullptr;
    gOutQueue = savedOut_;
    gPlayers = savedPlayers_;
    gOptions = savedOptions_;
    SetCallRecording(false);
    folder_.reset();
    HeadlessTest::TearDown();
  }

  void MakeManager() {
    managers_.MakeNpcManager();
    npcs_->SetObjectTypeCount(10);
    gNpcManager = npcs_.get();
  }

  // Reads class blocks from text. -> the index of the first one.
  int AddClasses(const std::string& text) {
    EXPECT_TRUE(Put("classes.txt", text));
    FILE* file = plat::OpenFile("classes.txt", "rt");
    std::string line;
    int first = -1;
    while (plat::ReadLine(file, line)) {
      const std::string head = "new class ";
      if (line.rfind(head, 0) != 0) continue;
      const int index = npcs_->AddClass(file, line.substr(head.size()).c_str());
      if (first < 0) first = index;
    }
    std::fclose(file);
    return first;
  }

  // A character of the class standing with its foot point at (fx, fy), idle, its cube placed.
  CNpc* MakeAt(int classIndex, int fx, int fy) {
    const int number = npcs_->AddNpc(nullptr, classIndex, 0, 0, nullptr);
    CNpc* npc = npcs_->GetNpc(number);
    npc->SetTarget(fx, fy);
    npc->GoIdle();
    npc->AdvanceAnimation();
    npc->UpdateCube(0, 0);
    return npc;
  }

  void Block(int k, int r, uint16_t flags = kCellBlocked) {
    if (TCell* cell = cells_->CellAt(k, r)) cell->flags |= flags;
  }

  std::unique_ptr<TempFolder> folder_;
  TCharacterManagers managers_;
  std::unique_ptr<CImageManager>& images_ = managers_.images;
  std::unique_ptr<CCubeManager>& cubes_ = managers_.cubes;
  std::unique_ptr<CAnimationManager>& animations_ = managers_.animations;
  std::unique_ptr<CCellManager>& cells_ = managers_.cells;
  std::unique_ptr<CNpcManager>& npcs_ = managers_.npcs;
  TUniversalInventory* (&storeLinks_)[kInventoryStores] = managers_.storeLinks;
  OptionsRecord savedOptions_{};
  CNetQueue* savedOut_ = nullptr;
  CNetPlayers* savedPlayers_ = nullptr;
};

// The cell centre of grid cell (k, r) in pixels.
inline int CellCentreX(int k, int r) { return 64 * (k - r); }
inline int CellCentreY(int r) { return 64 * r + 32; }

}  // namespace testsupport
