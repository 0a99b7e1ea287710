// The single player at play in the real game on the sample world, driven by injected mouse and
// keys: the view and its edge scroll, steering with the right button, the number pad's steps,
// taking the shield onto the pointer, dropping it and handing it to the hero, the gate, the
// potion, a fight with the poacher by the egg (whose guards hatch), the party's selection, menus
// and spells, equipment, trade and placing; golden frames
// at the start, with the shield on the pointer and with it worn.
#include "tests/shell/single_player_fixture.h"

#include "characters/npc.h"
#include "core/character_sprite_set.h"
#include "interface/menu_plate.h"
#include "interface/plate_base.h"
#include "platform/input.h"
#include "render/screen_size.h"
#include "render/sprite_sorter.h"
#include "render/video_mem.h"
#include "tests/support/golden.h"
#include "world/cell_manager.h"
#include "world/location_list.h"
#include "world/world_file.h"

namespace {

using testsupport::TQueued;

class SinglePlayer : public testsupport::SinglePlayerTest {
 protected:
  // A frame after the pointer moved to (x, y) of the play area.
  void MoveTo(int x, int y) {
    Mouse(plat::kMsgMouseMove, x, y);
    Ticks(1);
  }
  int CountOut(int type) {
    const std::vector<TQueued> out = Out();
    return static_cast<int>(std::count_if(out.begin(), out.end(), [type](const TQueued& q) { return q.type == type; }));
  }
  // The leader's screen point of its feet.
  int FeetX() { return ScreenX(Hero()->FootX()); }
  int FeetY() { return ScreenY(Hero()->FootY()); }
};

TEST_F(SinglePlayer, TheViewIsClampedAndSentOnlyWhenItMoves) {
  gPlayer->followEnabled = 0;
  ClearNetQueue(gOutQueue);
  gPlayer->SetViewPosition(-10, 70000);
  EXPECT_EQ(gPlayer->viewX, 0);
  EXPECT_EQ(gPlayer->viewY, 65472);
  gPlayer->SetViewPosition(-10, 70000);
  EXPECT_EQ(CountOut(kMsgViewPosition), 1);
  // Inside the loaded window only the view moves; leaving it moves the window round the view.
  gPlayer->SetViewPosition(4000, 4000);
  const int windowX = gMap->GetWindowX(), windowY = gMap->GetWindowY();
  gPlayer->SetViewPosition(4064, 4000);
  EXPECT_EQ(gMap->GetWindowX(), windowX);
  gPlayer->SetViewPosition(9000, 4000);
  EXPECT_NE(gMap->GetWindowX(), windowX);
  EXPECT_EQ(gMap->GetWindowY(), windowY);
  EXPECT_GE(9000 - gMap->GetWindowX(), 0);
}

TEST_F(SinglePlayer, TheEdgeScrollGrowsToItsLargestStep) {
  gPlayer->followEnabled = 0;
  CMouseCursor* cursor = gPlayer->GetInputDevice();
  const struct {
    int x, y, stepsX[4], stepsY[4];
  } cases[] = {
      {31, 240, {-1, -8, -32, -32}, {0, 0, 0, 0}},
      {609, 240, {1, 8, 32, 32}, {0, 0, 0, 0}},
      {32, 240, {0, 0, 0, 0}, {0, 0, 0, 0}},
      {608, 240, {0, 0, 0, 0}, {0, 0, 0, 0}},
      {320, 449, {0, 0, 0, 0}, {1, 8, 32, 32}},
  };
  for (const auto& c : cases) {
    gPlayer->SetViewPosition(4000, 4000);
    gPlayer->scrollVelocityX = gPlayer->scrollVelocityY = 0;
    cursor->x = c.x;
    cursor->y = c.y;
    for (int i = 0; i < 4; ++i) {
      const int x = gPlayer->viewX, y = gPlayer->viewY;
      EXPECT_EQ(gPlayer->EdgeScroll(), c.stepsX[i] || c.stepsY[i] ? 1 : 0);
      EXPECT_EQ(gPlayer->viewX - x, c.stepsX[i]) << c.x << " step " << i;
      EXPECT_EQ(gPlayer->viewY - y, c.stepsY[i]) << c.y << " step " << i;
    }
  }
}

TEST_F(SinglePlayer, TheRightButtonSteersTheLeaderWalkingThenRunning) {
  // Held for two frames it does nothing yet; from the third it steers.
  MoveTo(FeetX(), FeetY() + 60);
  Mouse(plat::kMsgRButtonDown, FeetX(), FeetY() + 60);
  Ticks(2);
  EXPECT_FALSE(Hero()->InStep());
  Ticks(1);
  EXPECT_TRUE(Hero()->InStep() || Hero()->action == kActionWalk);
  EXPECT_EQ(gPlayer->trackedNpc, 0);
  EXPECT_EQ(Hero()->flags & kNpcRunning, 0u);
  // Beyond three eighths of the play height from the centre it runs.
  Mouse(plat::kMsgMouseMove, 320 + 200, 240 + 100);
  Ticks(6);
  EXPECT_TRUE(Hero()->flags & kNpcRunning);
  Mouse(plat::kMsgMouseMove, 320 + 20, 240 + 20);
  Ticks(6);
  EXPECT_FALSE(Hero()->flags & kNpcRunning);
  // The release only stops it.
  Mouse(plat::kMsgRButtonUp, 340, 260);
  Ticks(12);
  EXPECT_FALSE(Hero()->InStep());
  EXPECT_FALSE(Hero()->HasPath());
  EXPECT_EQ(Hero()->walkTargetX, -1);
}

TEST_F(SinglePlayer, TheNumberPadStepsOnceAFrameWhileHeld) {
  gPlayer->followEnabled = 0;
  const int footX = Hero()->FootX(), footY = Hero()->FootY();
  plat::headless::KeyDown(plat::kVkNumpad0 + 6, gMainWindow.load());
  Pump();
  ClearRecordedCalls();
  Ticks(3);
  plat::headless::KeyUp(plat::kVkNumpad0 + 6, gMainWindow.load());
  Pump();
  Ticks(1);  // the last frame's order goes its way in this tick
  EXPECT_EQ(Calls({"RelayClientRequest(15)"}).size(), 3u);
  Ticks(20);
  EXPECT_GT(Hero()->FootX(), footX) << "stepped right";
  EXPECT_EQ(Hero()->FootY(), footY);
}

TEST_F(SinglePlayer, TheShieldIsTakenOntoThePointerDroppedAndWorn) {
  TObject* shield = Find(sample::kTypeShield);
  ASSERT_NE(shield, nullptr);
  const TAddress at = AddressOf(shield);
  // Its picture's middle.
  const int shieldX = ScreenX(at.x) + 16, shieldY = ScreenY(at.y) + 16;
  // Pressed for 200 ms on the shield: one take, and the shield rides on the pointer.
  MoveTo(shieldX, shieldY);
  Mouse(plat::kMsgLButtonDown, shieldX, shieldY);
  ClearRecordedCalls();
  for (int i = 0; i < 6; ++i) Ticks(1);
  EXPECT_EQ(Calls({"RelayClientRequest(4)"}).size(), 1u);
  EXPECT_EQ(gPlayer->GetInputDevice()->mode, kCursorCarrying);
  EXPECT_EQ(gObjectManager->FindObjectAt(at.x, at.y, at.slot), nullptr);
  Mouse(plat::kMsgMouseMove, shieldX - 60, shieldY + 40);
  Ticks(1);
  EXPECT_TRUE(testsupport::MatchesGolden(__FILE__, "the shield on the pointer", Picture()));
  // Released on free ground: it lies there.
  const int objects = gObjectManager->GetObjectCount();
  Mouse(plat::kMsgLButtonUp, shieldX - 60, shieldY + 40);
  Ticks(3);
  EXPECT_EQ(gPlayer->GetInputDevice()->mode, kCursorNormal);
  EXPECT_EQ(gObjectManager->GetObjectCount(), objects + 1);
  TObject* dropped = Find(sample::kTypeShield);
  ASSERT_NE(dropped, nullptr);
  EXPECT_EQ(gObjectManager->WorldX(*dropped), gPlayer->viewX + shieldX - 60);
  EXPECT_EQ(gObjectManager->WorldY(*dropped), gPlayer->viewY + shieldY + 40);
  // Taken again and carried onto the hero: it is worn in slot 4, the armour is up.
  const int armour = Hero()->stats.armor.current;
  const int x = ScreenX(gObjectManager->WorldX(*dropped)) + 16, y = ScreenY(gObjectManager->WorldY(*dropped)) + 16;
  MoveTo(x, y);
  Mouse(plat::kMsgLButtonDown, x, y);
  Ticks(6);
  ASSERT_EQ(gPlayer->GetInputDevice()->mode, kCursorCarrying);
  Mouse(plat::kMsgMouseMove, FeetX(), FeetY() - 30);
  Ticks(1);
  Mouse(plat::kMsgLButtonUp, FeetX(), FeetY() - 30);
  Ticks(4);
  EXPECT_EQ(gPlayer->GetInputDevice()->mode, kCursorNormal);
  EXPECT_EQ(Hero()->stats.armor.current, armour + sample::kSampleShieldBonus);
  const std::vector<TInventoryEntry> worn = Entries(0, Hero()->inventory);
  ASSERT_EQ(worn.size(), 2u);
  EXPECT_EQ(worn[1].type, sample::kTypeShield);
  EXPECT_EQ(worn[1].slot, sample::kSampleShieldSlot);
  Mouse(plat::kMsgMouseMove, 320, 240);
  Ticks(1);
  EXPECT_TRUE(testsupport::MatchesGolden(__FILE__, "the hero with the shield", Picture()));
  // The stores hold the change once the window goes.
  PostMessage(gMainWindow.load(), plat::kMsgClose, 0, 0);
  Pump();
  TUniversalInventory disk(nullptr, "static\\invent", 0);
  TInventory* read = disk.GetInventory(1);
  EXPECT_EQ(read->GetCount(), 2);
  ReleaseInventory(read, 0);
}

TEST_F(SinglePlayer, AClickOnTheGateOpensIt) {
  EXPECT_TRUE(testsupport::MatchesGolden(__FILE__, "the hero at the start", Picture()));
  TObject* gate = Find(sample::kTypeGate);
  ASSERT_NE(gate, nullptr);
  const TAddress at = AddressOf(gate);
  ASSERT_TRUE(HasAttribute(gate->semantics, kAttrClosed));
  ASSERT_TRUE(gCellManager->CellOfPixel(at.x, at.y)->flags & kCellDoor);
  // The view on the gate; the pointer over its picture, clicked.
  gPlayer->followEnabled = 0;
  gPlayer->SetViewPosition(at.x - 320, at.y - 300);
  const int x = ScreenX(at.x) + 40, y = ScreenY(at.y) + 30;
  MoveTo(x, y);
  ClearRecordedCalls();
  Mouse(plat::kMsgLButtonDown, x, y);
  Mouse(plat::kMsgLButtonUp, x, y);
  Ticks(3);
  EXPECT_EQ(Calls({"RelayClientRequest(17)"}).size(), 1u);
  gate = gObjectManager->FindObjectAt(at.x, at.y, at.slot);
  ASSERT_NE(gate, nullptr);
  EXPECT_FALSE(HasAttribute(gate->semantics, kAttrClosed));
  EXPECT_FALSE(gCellManager->CellOfPixel(at.x, at.y)->flags & kCellDoor);
  Ticks(1);
  EXPECT_EQ(gate->frame, 1) << "drawn open";
}

TEST_F(SinglePlayer, KeyOneGivesTheLeaderItsHitPointsBack) {
  Hero()->stats.hitpoints = 5;
  CParty* party = gPlayer->GetParty();
  party->RefreshMemberStats(0);
  EXPECT_EQ(party->GetHeadMarkers()->GetValue(party->GetMember(0).hitpointMarker), 5 * 100 / 40);
  // While a request waits, no key is taken.
  gPlayer->StartWaiting();
  Press('1');
  Ticks(1);
  EXPECT_EQ(Hero()->stats.hitpoints, 5);
  gPlayer->waiting = 0;
  Press('1');
  Ticks(1);
  EXPECT_EQ(Hero()->stats.hitpoints, 40);
  EXPECT_EQ(party->GetHeadMarkers()->GetValue(party->GetMember(0).hitpointMarker), 100);
  EXPECT_STREQ(PartyVoiceSample("the VESSA"), "mmmvessa.wav");
  EXPECT_STREQ(PartyVoiceSample("The orlin"), "mmmo.wav");
  EXPECT_EQ(PartyVoiceSample("guard1"), nullptr);
}

TEST_F(SinglePlayer, NearTheEggTheGuardsHatchAClickOnThePoacherStartsAFightAndKeyOneRefillsTheBars) {
  auto hatched = [] {
    int count = 0;
    for (int i = 0; i < gNpcManager->GetCount(); ++i)
      if (const CNpc* npc = gNpcManager->GetNpc(i); npc && (npc->flags & kNpcSpawned)) ++count;
    return count;
  };
  EXPECT_EQ(hatched(), 0);
  // The leader at the poacher's haunt, three cells from the egg: the egg check hatches it.
  CNpc* hero = Hero();
  hero->TeleportToLocation(gLocations->FindByName("poach"));
  Ticks(2);
  EXPECT_EQ(hatched(), 2);
  const int poacherNumber = gNpcManager->FindNpcByName("poacher");
  ASSERT_GE(poacherNumber, 0);
  CNpc* poacher = gNpcManager->GetNpc(poacherNumber);
  // The view on the poacher; the pointer on its body, clicked. It roams by its script, and a
  // click finds what the frame before drew under the pointer set a frame earlier still: the
  // pointer goes where the poacher stands two steps on (as far as its last), until a click
  // finds it (one on bare ground gives no order).
  gPlayer->followEnabled = 0;
  gPlayer->SetViewPosition(poacher->FootX() - gScreenWidth / 2, poacher->FootY() - gScreenHeight / 2);
  Ticks(1);
  ClearRecordedCalls();
  int attempts = 0;
  while (gPlayer->characterUnderPointer != poacherNumber && attempts++ < 50) {
    const int fromX = poacher->FootX(), fromY = poacher->FootY();
    Ticks(1);
    const int x = ScreenX(3 * poacher->FootX() - 2 * fromX), y = ScreenY(3 * poacher->FootY() - 2 * fromY) - 30;
    MoveTo(x, y);
    Mouse(plat::kMsgLButtonDown, x, y);
    Mouse(plat::kMsgLButtonUp, x, y);
    Ticks(1);
  }
  ASSERT_EQ(gPlayer->characterUnderPointer, poacherNumber) << "a click found the poacher";
  Ticks(1);
  EXPECT_EQ(Calls({"RelayClientRequest(13)"}).size(), 1u);
  EXPECT_EQ(hero->attackTarget, poacherNumber);
  // Blows are struck until the leader is hurt; its bar shows its hit points.
  CParty* party = gPlayer->GetParty();
  const int bar = party->GetMember(0).hitpointMarker;
  int ticks = 0;
  while (hero->stats.hitpoints >= 40 && ticks++ < 2000) Ticks(1);
  ASSERT_LT(hero->stats.hitpoints, 40) << "the poacher strikes back";
  // The target is set every tick of the fight; the log tells of its changes only.
  const auto lines = DebugLogLines();
  EXPECT_LE(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("marks its target") != std::string::npos; }),
            3);
  EXPECT_TRUE(Logged("Member 0 marks its target " + std::to_string(poacherNumber)));
  EXPECT_EQ(party->GetHeadMarkers()->GetValue(bar), std::max(0, hero->stats.hitpoints * 100 / 40));
  EXPECT_LT(party->GetHeadMarkers()->GetValue(bar), 100);
  Press('1');
  Ticks(1);
  EXPECT_EQ(hero->stats.hitpoints, 40);
  EXPECT_EQ(party->GetHeadMarkers()->GetValue(bar), 100);
}

TEST_F(SinglePlayer, KeyBSendsTheLeaderToTheObjectOfTheLastFrame) {
  TObject* coin = Find(sample::kTypeCoin);
  const TAddress at = AddressOf(coin);
  MoveTo(ScreenX(coin->drawnX + gMap->GetWindowX()) + 6, ScreenY(coin->drawnY + gMap->GetWindowY()) + 5);
  Ticks(1);
  ASSERT_EQ(gPlayer->objectUnderPointer, static_cast<int>(coin->index));
  ClearNetQueue(gOutQueue);
  Press('B');
  gPlayer->lastKey = 'B';
  gPlayer->HandleKeys();
  ASSERT_GE(CountOut(kMsgGoToObject), 1);
  EXPECT_EQ(Out().back().payload, Words({at.x, at.y, at.slot}));
}

TEST_F(SinglePlayer, TheLeadersSelectionMenuAndSpells) {
  CParty* party = gPlayer->GetParty();
  ASSERT_EQ(party->Leader(), 0);
  // A rectangle holding no living member keeps the selection; one holding the hero replaces it.
  EXPECT_EQ(party->SelectInRect(0, 0, 10, 10), 0);
  EXPECT_EQ(party->GetSelectedCount(), 1);
  party->Deselect(-1);
  EXPECT_EQ(party->GetShownMenu(), -1);
  EXPECT_EQ(party->SelectInRect(Hero()->drawX, Hero()->drawY, Hero()->drawX + 5, Hero()->drawY + 5), 1);
  // The magic submenu holds the spells the class knows, then "Back".
  CMenuPlate* menu = gPlates->GetMenuPlate(party->GetMember(0).menuPlate);
  ASSERT_NE(menu, nullptr);
  CMenuItem* magic = menu->GetRoot()->Child(6);
  ASSERT_EQ(magic->label, "Magic");
  std::vector<std::string> spells;
  for (int i = 0; i < magic->ChildCount(); ++i) spells.push_back(magic->Child(i)->label);
  EXPECT_EQ(spells, (std::vector<std::string>{"Freeze", "Acid rain", "Foramen", "Healing", "Ignifaxus", "Lightning",
                                              "Defense grid", "Teleport", "Back"}));
  // Each spell item chooses its spell; the others choose nothing.
  const struct {
    int item, spell;
  } choices[] = {{5, 2}, {6, 1}, {30, 9}, {32, 11}, {33, 12}, {34, 13}, {35, 14}, {36, 15}, {29, 15}, {25, 15}, {31, 15}};
  for (auto [item, spell] : choices) {
    menu->Command(item);
    EXPECT_EQ(party->GetMember(0).chosenSpell, spell) << item;
  }
  // Follow and stay switch each other.
  menu->Command(kItemFollow);
  EXPECT_TRUE(party->GetMember(0).flags & kMemberFollows);
  menu->Command(kItemStay);
  EXPECT_FALSE(party->GetMember(0).flags & kMemberFollows);
}

TEST_F(SinglePlayer, EquipmentBonusesAndTheWrongSlot) {
  CNpc* hero = Hero();
  TObjectSemantics sword{};
  SetAttribute(sword, kAttrSlot, 3);
  SetAttribute(sword, kAttrWeapon, 57 << 8);
  const TNpcStatistics before = hero->stats;
  EXPECT_EQ(hero->EquipItem(2, sample::kTypeSword, sword), 0);
  EXPECT_EQ(hero->stats.weaponDamage.current, before.weaponDamage.current);
  EXPECT_EQ(hero->EquipItem(3, sample::kTypeSword, sword), 2) << "a clothed hero's look changes";
  EXPECT_EQ(hero->stats.weaponDamage.current, before.weaponDamage.current + 7);
  EXPECT_EQ(hero->stats.weaponDamage.base, before.weaponDamage.base + 7);
  EXPECT_EQ(hero->stats.weaponDice.current, before.weaponDice.current + 2);
  EXPECT_EQ(hero->UnequipItem(3, sample::kTypeSword, sword), 2);
  EXPECT_EQ(hero->stats.weaponDamage.current, before.weaponDamage.current);
  EXPECT_EQ(hero->stats.weaponDice.current, before.weaponDice.current);
  // A guard has no sprite set: 1.
  EXPECT_EQ(gNpcManager->GetNpc(8)->EquipItem(3, sample::kTypeSword, sword), 1);
}

TEST_F(SinglePlayer, TheHerosClothingKeysAreInItsSpriteSet) {
  CNpc* hero = Hero();
  const CCharacterSpriteSet* set = hero->GetSpriteSet();
  ASSERT_NE(set, nullptr);
  const std::string sword = sample::kSampleSwordCode, shield = sample::kSampleShieldCode;
  for (const bool withShield : {false, true})
    for (const bool withSword : {false, true})
      for (int action = 0; action < kNpcActions; ++action) {
        const std::string codes[5] = {"", "", withSword ? sword : "", withShield ? shield : "", ""};
        std::string keys[5];
        int count = 0;
        if (!CNpc::BuildClothingKeysFromCodes(action, codes, keys, &count)) continue;
        if (hero->GetClass()->Animation(action, 0) < 0) continue;
        for (int k = 0; k < count; ++k)
          EXPECT_GE(set->FindKey(keys[k].c_str()), 0) << keys[k] << " action " << action;
      }
}

TEST_F(SinglePlayer, TradingMovesEveryMarkedEntry) {
  CNpc* hero = Hero();
  CNpc* guard = gNpcManager->GetNpc(8);
  TInventory* mine = gInventories[0]->GetInventory(hero->inventory);
  TInventory* theirs = gInventories[0]->GetInventory(guard->inventory);
  const TObjectSemantics coin = gObjectManager->GetType(sample::kTypeCoin)->semantics;
  mine->AddEntry(0, 0, sample::kTypeCoin, coin, -1, 1);
  mine->AddEntry(0, 0, sample::kTypeCoin, coin, -1, 1);
  theirs->AddEntry(0, 0, sample::kTypeKey, TObjectSemantics{}, -1, 1);
  ReleaseInventory(mine, 1);
  ReleaseInventory(theirs, 1);
  EXPECT_EQ(guard->TradeOfferIsLess(hero->GetNumber()), 1);
  hero->TradeWith(guard->GetNumber());
  const std::vector<TInventoryEntry> heroNow = Entries(0, hero->inventory), guardNow = Entries(0, guard->inventory);
  ASSERT_EQ(heroNow.size(), 2u);  // the sword and the key
  EXPECT_EQ(heroNow[1].type, sample::kTypeKey);
  ASSERT_EQ(guardNow.size(), 2u);
  EXPECT_EQ(guardNow[0].type, sample::kTypeCoin);
  EXPECT_EQ(guardNow[1].marked, 0);
}

TEST_F(SinglePlayer, AStartingInventoryIsBoundedAndSkipsUnknownTypes) {
  CNpc* guard = gNpcManager->GetNpc(9);
  CNpcClass* kind = guard->GetClass();
  kind->objectRangeMin = kind->objectRangeMax = 6;
  kind->defaultObjects = {{999, 100, 5}, {sample::kTypeCoin, 100, 2}, {sample::kTypeKey, 0, 9}};
  const size_t before = Entries(0, guard->inventory).size();
  guard->FillClassInventory();
  const std::vector<TInventoryEntry> after = Entries(0, guard->inventory);
  ASSERT_EQ(after.size(), before + 2) << "two coins, then a round adding nothing";
  for (size_t i = before; i < after.size(); ++i) {
    EXPECT_EQ(after[i].type, sample::kTypeCoin);
    EXPECT_LT(after[i].x, 256);
  }
  kind->defaultObjects.clear();
}

TEST_F(SinglePlayer, PlacingPutsTheFootPointInTheMiddleOfItsCell) {
  CNpc* guard = gNpcManager->GetNpc(8);
  const struct {
    int x, y, footX, footY;
  } cases[] = {{4100, 4100, 4096, 4128}, {4133, 4100, 4160, 4128}, {4131, 4163, 4160, 4192}};
  for (auto c : cases) {
    guard->PlaceAtPoint(c.x, c.y);
    EXPECT_EQ(guard->FootX(), c.footX) << c.x;
    EXPECT_EQ(guard->FootY(), c.footY) << c.y;
    EXPECT_TRUE(gCellManager->CellOfPixel(guard->FootX(), guard->FootY())->flags & kCellBusy);
  }
}

}  // namespace
