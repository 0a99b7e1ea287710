// The loading sequence (status texts and what each row builds), the game start, the client's
// join waits and the loading screen's redraw.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>

#include "characters/mouse_cursor.h"
#include "characters/npc.h"
#include "characters/npc_manager.h"
#include "characters/player_controller.h"
#include "characters/universal_inventory.h"
#include "sample/sample_objects.h"
#include "core/animation_manager.h"
#include "core/history_list.h"
#include "core/image_manager.h"
#include "core/little_endian.h"
#include "core/time_manager.h"
#include "core/message_box.h"
#include "net/direct_play.h"
#include "net/file_transfer.h"
#include "net/game_messages.h"
#include "net/net_players.h"
#include "net/net_queue.h"
#include "net/receive_thread.h"
#include "platform/display.h"
#include "platform/headless/headless.h"
#include "platform/headless/loopback_hub.h"
#include "platform/input.h"
#include "render/direct_draw_display.h"
#include "render/video_mem.h"
#include "sample/bmp_writer.h"
#include "shell/frames.h"
#include "shell/loading.h"
#include "shell/loading_screen.h"
#include "shell/options.h"
#include "tests/shell/game_fixture.h"
#include "tests/support/bmp_file.h"
#include "tests/support/file_text.h"
#include "world/map.h"
#include "world/object_manager.h"
#include "world/world_file.h"

namespace {

class Loading : public testsupport::GameTest {
 protected:
  // The display of a first start and every manager, on the sample world.
  void Load() {
    PutFirstStartWorld();
    LoadHere();
  }
  // The same on the files already in the folder.
  void LoadHere() {
    SetupOptionsAndDisplay(nullptr);
    LoadGameData1();
    LoadGameData2();
  }
};

const std::vector<std::string> kSinglePlayerTexts = {
    "Decompressing data", "Loading image managers", "Loading sound manager", "Loading cube manager",
    "Loading animation manager", "Activating DirectPlay", "Loading Object manager ", "Checking external info",
    "Loading inventory managers", "Activating sprite engine", "Loading twilight data", "Loading fonts",
    "Loading sprite sorter", "Loading cell manager", "Loading locations", "Loading time manager",
    "Loading regions", "Loading npc manager", "Loading conversation manager", "Loading egg manager",
    "Loading message board", "Loading rumor board", "Loading spranim", "Loading weapon manager",
    "Loading npc data", "Loading map", "Loading retoucher", "Loading effect processor", "Loading player",
    "Loading traps", "Loading magic system", "Loading genetic algorithms", "Loading projectile manager",
    "Loading particle system", "Loading plate system"};

std::vector<std::string> StatusTexts() {
  std::vector<std::string> texts;
  for (const std::string& call : testsupport::GameTest::Calls({"SetLoadingStatus("}))
    texts.push_back(call.substr(17, call.size() - 18));
  return texts;
}

TEST_F(Loading, StatusTextsComeOnceEachInTableOrder) {
  Load();
  EXPECT_EQ(StatusTexts(), kSinglePlayerTexts);
}

TEST_F(Loading, RowsBuildTheirManagersWithTheirArguments) {
  PutFirstStartWorld();
  ASSERT_TRUE(testsupport::Put("static/minventi.000", "x"));
  ASSERT_TRUE(testsupport::Put("static/minventb.000", "x"));
  LoadHere();
  EXPECT_TRUE(InOrder({"SetLoadingStatus(Decompressing data)",
                       "UnpackWorldFiles",
                       "SetPixelFormat(0)",
                       "BuildGammaTable(0,0.5)",
                       "SetLoadingStatus(Loading sound manager)",
                       "CSoundManager(7," + std::to_string(sample::kSampleTypeCount) + ")",
                       "CSoundManager::SetAudioEnabled(0,1)",
                       "CSoundManager::PlayCdTrack(10,255)",
                       "CSoundManager::Init",
                       "CNetQueue(255)",
                       "CNetQueue(255)",
                       "CDirectPlay",
                       "CObjectManager(static\\objects.000)",
                       "CObjectManager::CheckExternalInfo",
                       "TUniversalInventory(static\\invent,0)",
                       "TUniversalInventory(static\\oinvent,1)",
                       "TUniversalInventory(static\\minvent,2)",
                       "CSpriteEngine(640,480,0,0)",
                       "CLightManager::SetBlendMode(0)",
                       "CSpriteCache::SetRefreshPeriod(1)",
                       "CTwilight(gradsmal.tga)",
                       "CreateTextFont(1)",
                       "CreateNumberFont",
                       "CSpriteSorter",
                       "CCellManager",
                       "CLocationList(location.000)",
                       "CTimeManager(0)",
                       "CTimeManager::SetRates(1800,10,10)",
                       "CRegionManager",
                       "CRegionManager::Load(region.000)",
                       "TAreaMemoryTable",
                       "CNpcManager",
                       "CConversationManager(convlist.dat)",
                       "CEggManager(eggs.000)",
                       "CAlertBoard(1)",
                       "CAlertBoard(2)",
                       "TPathObjectList",
                       "CWeaponManager",
                       "CNpcManager::LoadNpcData",
                       "CMap(world.000,64,64)",
                       "CRetoucher",
                       "CNetQueue::SetManagerLinks",
                       "CNetQueue::SetManagerLinks",
                       "CEffectProcessor",
                       "CPlayerController(1,0)",
                       "CTrapManager",
                       "CMagicSystem",
                       "CGaManager",
                       "CProjectileManager",
                       "CParticleSystem",
                       "CMagicSystem::SetLinks",
                       "CPlateBase::SetSize(640,480)",
                       "CPlateBase::LoadFramePictures",
                       "COptionsPlate"}));
  EXPECT_EQ(gImageManager->GetListCount(), 9);
  EXPECT_TRUE(gImageManager->IsInMemory(7));
  EXPECT_TRUE(gImageManager->IsInMemory(8));
  EXPECT_FALSE(gImageManager->IsInMemory(6));
  EXPECT_EQ(gAnimationManager->GetListCount(), 4);
  // The spawned characters' store starts afresh: its old files went, a new "Root" came.
  ASSERT_NE(gInventories[2], nullptr);
  EXPECT_EQ(gInventories[2]->Count(), 1);
  EXPECT_EQ(gInventories[2]->GetName(0), "Root");
  EXPECT_EQ(gPlayer->GetInputDevice()->holdTime, 200u);
  EXPECT_EQ(gVideoMem->GetWidth(), 640);
  EXPECT_EQ(gVideoMem->GetHeight(), 480);
  EXPECT_NE(gHistory, nullptr);
  EXPECT_NE(gInventories[2], nullptr);
  EXPECT_EQ(gInQueue->playerNumber, 255);
}

TEST_F(Loading, MissingPictureListsEndTheGameAtTheImageManagers) {
  SetupOptionsAndDisplay(nullptr);
  EXPECT_EQ(FatalCode([] { LoadGameData1(); }), kFatalExitCode);
  EXPECT_EQ(StatusTexts(), (std::vector<std::string>{"Decompressing data", "Loading image managers"}));
  ASSERT_FALSE(plat::ShownBoxes().empty());
  EXPECT_EQ(plat::ShownBoxes().back().text.rfind("Error opening file pair(static\\Packedb.0,static\\Packedi.0):", 0), 0u)
      << plat::ShownBoxes().back().text;
}

TEST_F(Loading, SinglePlayerStartSetsUpPlayerZeroAndCentresTheFirstMember) {
  Load();
  CNpc* first = gNpcManager->GetNpc(0);
  first->x = 1000;
  first->y = 2000;
  ClearRecordedCalls();
  StartSinglePlayer();
  // The view centres on the member where the two ticks before it joined left it (placed, it
  // slid to its cell's centre).
  const std::string view = "CPlayerController::SetViewPosition(" + std::to_string(first->x - 320) + "," +
                           std::to_string(first->y - 240) + ")";
  EXPECT_EQ(Calls({"CNetPlayers", "CPlayerController::", "CParty::", "CTimeManager::", "SendSelectMember"}),
            (std::vector<std::string>{"CNetPlayers", "CNetPlayers::AddPlayer(0)", "CPlayerController::Tick",
                                      "CNetPlayers::UpdatePredictions", "CPlayerController::Tick",
                                      "CNetPlayers::UpdatePredictions", "CParty::AddMember(0)", "CTimeManager::Tick(7)",
                                      "CParty::BuildHeadsPanel", "SendSelectMember(0,1)", view,
                                      "CParty::ShowMemberMenu(0)"}));
  EXPECT_TRUE(first->flags & kNpcPartyMember);
  for (CNetQueue* queue : {gInQueue, gOutQueue}) {
    EXPECT_EQ(queue->playerNumber, 0);
    EXPECT_EQ(queue->started, 1);
  }
  EXPECT_EQ(gNpcManager->enabled, 1);
  ASSERT_EQ(gHistory->GetCount(), 1);
  EXPECT_EQ(gHistory->GetLine(0), "Game starts...");
}

// The client's waits on a clock that moves only as the waits sleep.
class ClientJoin : public Loading {
 protected:
  void SetUp() override {
    Loading::SetUp();
    Load();
    plat::SetClockSource(&clock_);
    gTransferList = new CFileTransfer();
    gDirectPlay->multiplayer = 1;
    gDirectPlay->host = 0;
    ClearRecordedCalls();
  }
  std::string FatalText(void (*wait)()) {
    EXPECT_EQ(FatalCode(wait), kFatalExitCode);
    return plat::ShownBoxes().empty() ? "" : plat::ShownBoxes().back().text;
  }
  plat::VirtualClock clock_{5000};
};

TEST_F(ClientJoin, WaitsEndWithTheirMessages) {
  struct Case {
    int playerNumber;
    bool initData;
    bool escape;
    const char* text;
  } cases[] = {
      {255, false, false, "Timed out connecting to server."},
      {255, false, true, "Failed to connect to server"},
      {3, false, true, "Failed receiving init data"},
  };
  for (const Case& c : cases) {
    gInQueue->playerNumber = static_cast<uint8_t>(c.playerNumber);
    gTransferList->initDataReceived = c.initData;
    if (c.escape) plat::headless::KeyDown(plat::kVkEscape);
    uint32_t start = clock_.TimeMs();
    EXPECT_EQ(FatalText(ClientJoinWaits), c.text);
    if (!c.escape) {
      EXPECT_EQ(clock_.TimeMs() - start, kJoinTimeoutMs + 1);
    }
    plat::headless::KeyUp(plat::kVkEscape);
  }
}

// A notice of the session (here a send without one) shows while the player number is
// awaited, before the time-out ends the wait.
TEST_F(ClientJoin, TheSessionsNoticesShowDuringTheFirstWait) {
  uint8_t byte = 0;
  gDirectPlay->Send(&byte, 1, plat::kNetServerPlayer, true);
  gInQueue->playerNumber = kNoPlayerNumber;
  EXPECT_EQ(FatalText(ClientJoinWaits), "Timed out connecting to server.");
  std::vector<std::string> texts;
  for (const plat::BoxRecord& box : plat::ShownBoxes()) texts.push_back(box.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"Not logged in in SendPacket()", "Timed out connecting to server."}));
}

TEST_F(ClientJoin, InitDataEndsTheWaits) {
  gInQueue->playerNumber = 1;
  gTransferList->initDataReceived = 1;
  ClientJoinWaits();
  EXPECT_EQ(StatusTexts(), (std::vector<std::string>{"Local node is client", "Waiting for player number",
                                                      "Waiting for init data", "Init data received"}));
  EXPECT_EQ(gTransferList->initDataReceived, 0);
  EXPECT_TRUE(InOrder({"CSoundManager::PlaySampleByName(multi\\sound10.wav)", "SetLoadingStatus(Init data received)"}));
}

TEST_F(ClientJoin, ClientStartWaitsForTheDeltaAndTheStartSignal) {
  // Escape while the delta is awaited; then no delta file.
  plat::headless::KeyDown(plat::kVkEscape);
  EXPECT_EQ(FatalText(StartMultiPlayer), "Failed receiving delta data");
  plat::headless::KeyUp(plat::kVkEscape);
  // No delta comes: the join's time limit ends the wait.
  EXPECT_EQ(FatalText(StartMultiPlayer), "Timed out connecting to server.");
  gTransferList->deltaReceived = 1;
  EXPECT_EQ(FatalText(StartMultiPlayer), "delta.000 not found");

  // With the delta and the start signal the start runs through. The delta is a real one: this
  // machine's map plays the server against base copies of its own files, with a floor, an
  // attribute record and an extra object changed; the extra object is then dropped from this
  // machine's list, so only reading the delta's list back restores it.
  ASSERT_TRUE(testsupport::Put("world.org", testsupport::Slurp("world.000")));
  ASSERT_TRUE(testsupport::Put("objects.org", testsupport::Slurp("objects.000")));
  gMap->SetFloorTile(3, 4, 6);
  const int record = gObjectManager->AllocRecord();
  gObjectManager->WriteRecord(record, TObjectSemantics{});
  const uint32_t position = PackPositionWord(5, 6, record);
  const uint32_t shape = PackShapeWord(0, 0, 0);
  gMap->AddExtraObject(3 * 64, 4 * 64, position, shape);
  const std::vector<TMapExtraObject> serverExtras = gMap->GetExtraObjects();
  ASSERT_TRUE(gMap->MakeDelta("world.org", "objects.org", "delta.000"));
  const size_t deltaSize = testsupport::Slurp("delta.000").size();
  gMap->FreeCellExtras(3 * 64, 4 * 64);
  // The server's character states came with the join's bundle: its first character stands
  // elsewhere.
  NpcSnapshot state;
  TakeNpcSnapshot(gNpcManager->GetNpc(0), &state);
  state.x += 64;
  state.y += 128;
  // The player's hero, NPC 1, stands where the server's script put it.
  NpcSnapshot heroState;
  TakeNpcSnapshot(gNpcManager->GetNpc(1), &heroState);
  heroState.x = 4200;
  heroState.y = 6744;
  uint8_t bytes[2 * NpcSnapshot::kBytes];
  state.Encode(bytes);
  heroState.Encode(bytes + NpcSnapshot::kBytes);
  ASSERT_TRUE(testsupport::Put("predict.tmp", std::string(reinterpret_cast<char*>(bytes), sizeof bytes)));
  // The welcome made this machine player 1 at day 2, 9 o'clock; the receive pass marked the
  // start signal, and the start applies it here.
  const int32_t welcome[6] = {1, 1, 700, 2, 9, 1800};
  uint8_t welcomeBytes[sizeof welcome];
  for (int i = 0; i < 6; ++i) StoreLe32(welcomeBytes + 4 * i, static_cast<uint32_t>(welcome[i]));
  gInQueue->SetWelcome(welcomeBytes);
  gInQueue->playerNumber = 1;
  gInQueue->SetJoinStep(TJoinStep::Started);
  gTransferList->deltaReceived = 1;
  ClearRecordedCalls();
  StartMultiPlayer();
  EXPECT_EQ(gTransferList->deltaReceived, 0);
  const std::string applied = "CMap::ApplyDelta(world.org,objects.org," + std::to_string(deltaSize) + ")";
  EXPECT_TRUE(InOrder({"RequestWorldDelta", "ClearNetQueue", "CSoundManager::PlaySampleByName(multi\\sound11.wav)",
                       "CSoundManager::PlaySampleByName(multi\\sound12.wav)", applied.c_str(),
                       "CObjectManager::ReopenSemantics(objects.new,extfree.new)", "CMap::Reopen(world.new)",
                       "CMap::ReadModifyFile(modify.new)", "CNpcManager::LoadNpcStates(predict.tmp)",
                       "CConsole::Print(Client ready. Waiting for start game signal from server...)",
                       "CSoundManager::PlaySampleByName(multi\\sound5.wav)", "SendClientReady",
                       "ApplyStartGame", "CParty::AddMember(1)", "SendResolution(640,480)", "SendNetMessages",
                       "SendSelectMember(1,1)"}));
  EXPECT_EQ(gPlayer->started, 1);
  EXPECT_EQ(gPlayer->playerNumber, 1);
  EXPECT_EQ(gTimeManager->GetDay(), 2);
  EXPECT_EQ(gTimeManager->GetHour(), 9);
  EXPECT_EQ(gTimeManager->GetTicksLeft(), 700);
  // The map and the object manager now stand on the rebuilt world.
  TMapCell cell;
  gMap->ReadCell(3, 4, &cell);
  EXPECT_EQ(cell.floor, 6);
  TObjectSemantics read{};
  read.mask = 1;
  EXPECT_TRUE(gObjectManager->ReadRecord(record, &read));
  EXPECT_EQ(read.mask, 0u);
  ASSERT_EQ(gMap->GetExtraObjects().size(), serverExtras.size());
  EXPECT_EQ(gMap->GetExtraObjects().back().cell, CellNumber(3, 4));
  EXPECT_EQ(gMap->GetExtraObjects().back().position, position);
  EXPECT_EQ(gNpcManager->GetNpc(0)->x, state.x);
  EXPECT_EQ(gNpcManager->GetNpc(0)->y, state.y);
  EXPECT_EQ(gNpcManager->enabled, 1);
  // The view is centred on the player's hero, and follows it once the server has handed back
  // the selection the start asked for.
  CNpc* hero = gNpcManager->GetNpc(1);
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(std::make_pair(hero->x, hero->y), std::make_pair(4200, 6744));
  EXPECT_EQ(std::make_pair(gPlayer->viewX, gPlayer->viewY),
            std::make_pair(hero->x - gScreenWidth / 2, hero->y - gScreenHeight / 2));
  uint8_t selection[8];
  StoreLe32(selection, 1);
  StoreLe32(selection + 4, 1);
  QueueNetMessage(gInQueue, kMsgSelectMember, sizeof selection, 0, 1 << 1, kNetServerMessage, selection);
  ProcessNetMessages(gInQueue, gOutQueue);
  EXPECT_EQ(gPlayer->trackedNpc, 1);
  hero->x += 192;
  hero->y += 128;
  RunFrame();
  EXPECT_EQ(std::make_pair(gPlayer->viewX, gPlayer->viewY),
            std::make_pair(hero->x - gScreenWidth / 2, hero->y - gScreenHeight / 2));

  // No start signal: the join's time-out.
  gTransferList->deltaReceived = 1;
  gInQueue->SetJoinStep(TJoinStep::StartSignal);
  EXPECT_EQ(FatalText(StartMultiPlayer), "Timed out connecting to server.");
}

// A session of two machines on the loopback hub or over TCP on this machine: the host and a
// client, each its own session object; the one the test plays is put into gDirectPlay with its
// receive thread running.
class JoinOverANetwork : public ClientJoin, public ::testing::WithParamInterface<bool> {
 protected:
  bool Tcp() const { return GetParam(); }
  void SetUp() override {
    ClientJoin::SetUp();
    if (Tcp())
      plat::SetNetSearchForTest(0, 300);
    else
      plat::headless::UseLoopbackNetwork(&hub_);
    offline_ = gDirectPlay;
    host_ = std::make_unique<CDirectPlay>();
    ASSERT_EQ(host_->InitializeConnection(0), plat::NetResult::Ok);
    ASSERT_EQ(host_->CreateSession(4, "Test session"), plat::NetResult::Ok);
    if (Tcp()) plat::SetNetSearchForTest(host_->GetObject()->SearchPort(), 300);
    client_ = std::make_unique<CDirectPlay>();
    ASSERT_EQ(client_->InitializeConnection(0), plat::NetResult::Ok);
    ASSERT_EQ(client_->ListSessions(), plat::NetResult::Ok);
    ASSERT_EQ(client_->JoinSession(0), plat::NetResult::Ok);
  }
  void TearDown() override {
    StopReceiveThread();
    gDirectPlay = offline_;
    client_.reset();
    host_.reset();
    plat::headless::UseLoopbackNetwork(nullptr);
    plat::SetNetSearchForTest(-1, 0);
    ClientJoin::TearDown();
  }
  // Creates the players, the one this program plays last (the process has one receive thread,
  // its machine's), and lets its receive thread run passes on the game's queues.
  void Play(CDirectPlay* machine) {
    CDirectPlay* other = machine == host_.get() ? client_.get() : host_.get();
    uint32_t id = 0;
    ASSERT_EQ(other->CreatePlayer("RYN player", &id), 0);
    ASSERT_EQ(machine->CreatePlayer("RYN player", &id), 0);
    gDirectPlay = machine;
    SetReceiveQueues(gInQueue, gOutQueue);
    ResumeReceiveThread();
  }
  plat::headless::LoopbackHub hub_;
  CDirectPlay* offline_ = nullptr;
  std::unique_ptr<CDirectPlay> host_;
  std::unique_ptr<CDirectPlay> client_;
};

// The session is lost while the init data is awaited (a wait without a time limit): the wait
// ends at once, after the notice.
TEST_P(JoinOverANetwork, ALostSessionEndsTheInitDataWait) {
  gInQueue->playerNumber = 1;  // as the welcome set it
  Play(client_.get());
  host_.reset();
  EXPECT_EQ(FatalText(ClientJoinWaits), "Failed receiving init data");
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Session lost", "Failed receiving init data"}));
}

// The host's receive thread already takes a client's messages while the start installs the
// queues' player number and the players list.
TEST_P(JoinOverANetwork, TheHostStartsWhileItsReceiveThreadTakesMessages) {
  Play(host_.get());
  std::atomic<bool> stop{false};
  std::thread requests([&] {
    const uint8_t request[12] = {19, 0, 0, 0, 1, 1, kNetRequest, 0};
    while (!stop) {
      client_->Send(request, sizeof request, plat::kNetServerPlayer, true);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  StartMultiPlayer();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  stop = true;
  requests.join();
  EXPECT_EQ(gInQueue->playerNumber, 0);
  EXPECT_EQ(gInQueue->GetPlayers(), gPlayers);
  EXPECT_GT(ReceivePassCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Networks, JoinOverANetwork, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Tcp" : "Hub";
                         });

TEST_F(ClientJoin, HostStartsAsServerAtEightOClock) {
  gDirectPlay->host = 1;
  StartMultiPlayer();
  EXPECT_EQ(StatusTexts(), std::vector<std::string>{"Loading server"});
  EXPECT_TRUE(InOrder({"CNetPlayers::AddPlayer(0)", "CParty::AddMember(0)", "CParty::BuildHeadsPanel",
                       "CTimeManager::Tick(8)", "SendSelectMember(0,1)"}));
  EXPECT_EQ(gInQueue->playerNumber, 0);
}

// The loading screen's redraw: the picture over the screen, the corner picture and the text.
class LoadingScreen : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_TRUE(plat::MakeFolder("setup"));
    // Picture i is grey level 20 * i + 10; the big picture is green.
    for (int i = 0; i < 10; ++i) {
      uint32_t grey = static_cast<uint32_t>(20 * i + 10) * 0x010101u;
      ASSERT_TRUE(testsupport::PutBmp("setup/" + std::to_string(i) + ".bmp", 16, 16, [grey](int, int) { return grey; }));
    }
    ASSERT_TRUE(testsupport::PutBmp("tscherm.bmp", 64, 48, [](int, int) { return 0x00FF00u; }));
    PutOptions({0, 1, 0, 1, 0, 0, 0, 0, 0, 0});
    plat::QueueDialogScript("OPTIONS", {{plat::DialogAction::Kind::Press, 1, 0, ""}});
    SetupOptionsAndDisplay(nullptr);
    StartLoadingScreen(nullptr);
  }
  uint16_t PrimaryAt(int x, int y) {
    plat::LockedSurface locked;
    plat::Surface* primary = gDisplay->GetPrimary();
    EXPECT_EQ(primary->Lock(&locked, true), plat::DisplayResult::Ok);
    uint16_t pixel = reinterpret_cast<uint16_t*>(locked.pixels + y * locked.pitch)[x];
    primary->Unlock();
    return pixel;
  }
  static uint16_t Grey(int picture) { return plat::PackPixel(plat::PixelFormat::Rgb565, 20 * picture + 10, 20 * picture + 10, 20 * picture + 10); }
};

TEST_F(LoadingScreen, RedrawPlacesThePicturesAndTheStatusLine) {
  EXPECT_EQ(LoadingStatus(), "RYN game activated");
  SetLoadingStatus("Loading map");
  RedrawLoadingScreen();
  // A 640 x 480 screen: the corner picture at (480, 320)-(608, 448), the text from (0, 380).
  EXPECT_EQ(PrimaryAt(479, 319), plat::PackPixel(plat::PixelFormat::Rgb565, 0, 255, 0));
  EXPECT_EQ(PrimaryAt(480, 320), Grey(0));
  EXPECT_EQ(PrimaryAt(607, 447), Grey(0));
  EXPECT_EQ(PrimaryAt(608, 448), plat::PackPixel(plat::PixelFormat::Rgb565, 0, 255, 0));
  EXPECT_EQ(PrimaryAt(0, 379), plat::PackPixel(plat::PixelFormat::Rgb565, 0, 255, 0));
  EXPECT_EQ(PrimaryAt(0, 380), plat::PackPixel(plat::PixelFormat::Rgb565, 0, 0, 255));
}

TEST_F(LoadingScreen, TheCornerPictureChangesEverySeventhRedrawAndWraps) {
  std::vector<int> shown;
  for (int redraw = 1; redraw <= 77; ++redraw) {
    RedrawLoadingScreen();
    shown.push_back(LoadingPictureIndex());
    ASSERT_EQ(PrimaryAt(500, 400), Grey(shown.back())) << "redraw " << redraw;
  }
  for (int redraw = 1; redraw <= 77; ++redraw) EXPECT_EQ(shown[redraw - 1], (redraw / 7) % 10) << redraw;
}

// Pictures as paint programs save them are shown; one that is refused leaves its place empty,
// and the debug log names it twice: the reader's reason, then the screen going without it.
TEST_F(LoadingScreen, PicturesEditorsSaveShowAndARefusedOneIsNamedInTheLog) {
  EndLoadingScreen();
  ResetLoadingScreenForTest();
  sample::TCanvas grey(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) grey.At(x, y) = sample::Rgb(10, 10, 10);
  std::vector<uint8_t> packed = sample::EncodeBmp(grey, {sample::TBmpKind::kRunLength8});
  ASSERT_TRUE(plat::WriteWholeFile("setup/0.bmp", packed.data(), packed.size()));
  std::vector<uint8_t> photo = sample::EncodeBmp(grey, {sample::TBmpKind::kRgb24});
  photo[30] = 4;  // a JPEG picture inside
  ASSERT_TRUE(plat::WriteWholeFile("setup/1.bmp", photo.data(), photo.size()));
  ResetLogsForTest();
  StartLoadingScreen(nullptr);
  RedrawLoadingScreen();
  EXPECT_EQ(PrimaryAt(500, 400), Grey(0));
  EXPECT_EQ(DebugLogLines(), (std::vector<std::string>{
                                 "BMP picture setup\\1.bmp refused: a JPEG picture inside is not read",
                                 "Loading screen: setup\\1.bmp not shown"}));
}

TEST_F(LoadingScreen, TheThreadRedrawsOnStatusChangesUntilItEnds) {
  EndLoadingScreen();
  ResetLoadingScreenForTest();
  StartLoadingScreen(new plat::Event(plat::Event::Kind::AutoReset, false));
  ResumeLoadingScreen();
  SetLoadingStatus("one");
  for (int i = 0; i < 2000 && LoadingRedrawCount() == 0; ++i) plat::SleepMs(1);
  EXPECT_GE(LoadingRedrawCount(), 1);
  EndLoadingScreen();
  EXPECT_FALSE(LoadingScreenRunning());
  int redraws = LoadingRedrawCount();
  SetLoadingStatus("after the end");
  plat::SleepMs(20);
  EXPECT_EQ(LoadingRedrawCount(), redraws);
  EXPECT_EQ(LoadingStatus(), "after the end");
}

}  // namespace
