// The loading sequence, the client's join waits and the game start.
#include "shell/loading.h"

#include <atomic>
#include <iterator>
#include <new>
#include <vector>

#include "characters/alert_board.h"
#include "characters/area_memory.h"
#include "characters/conversation_manager.h"
#include "characters/ga_manager.h"
#include "characters/mouse_cursor.h"
#include "characters/npc_manager.h"
#include "characters/party.h"
#include "characters/player_controller.h"
#include "characters/trap_manager.h"
#include "characters/universal_inventory.h"
#include "characters/weapon_manager.h"
#include "core/animation_manager.h"
#include "core/call_log.h"
#include "core/history_list.h"
#include "core/image_manager.h"
#include "core/message_box.h"
#include "core/options_record.h"
#include "core/time_manager.h"
#include "core/twilight.h"
#include "effects/effect_processor.h"
#include "effects/magic_system.h"
#include "effects/particle_system.h"
#include "effects/path_object_list.h"
#include "effects/projectile_manager.h"
#include "interface/options_plate.h"
#include "interface/plate_base.h"
#include "net/console.h"
#include "net/direct_play.h"
#include "net/file_transfer.h"
#include "net/game_messages.h"
#include "net/net_players.h"
#include "net/net_queue.h"
#include "net/receive_thread.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/input.h"
#include "render/fog_map.h"
#include "render/image_routines.h"
#include "render/light_blend.h"
#include "render/light_manager.h"
#include "render/ryn_font.h"
#include "render/screen_size.h"
#include "render/sprite_cache.h"
#include "render/sprite_engine.h"
#include "render/sprite_sorter.h"
#include "render/video_mem.h"
#include "shell/frames.h"
#include "shell/loading_screen.h"
#include "sound/sound_manager.h"
#include "world/cell_manager.h"
#include "world/cube_manager.h"
#include "world/egg_manager.h"
#include "world/location_list.h"
#include "world/map.h"
#include "world/object_manager.h"
#include "world/region_manager.h"
#include "world/retoucher.h"
#include "world/world_unpack.h"

namespace {

constexpr uint32_t kListsInMemory(int a, int b) { return (1u << a) | (1u << b); }

// The time of the client's first join wait.
uint32_t gJoinStart = 0;

// A fatal end when Escape is held during a join wait, the join took too long, or the session
// is lost (nothing more can come). The session's notices (a lost session) show here first:
// the first wait sends nothing.
void CheckJoinWait(const char* escapeText, bool timed) {
  if (gDirectPlay) gDirectPlay->ShowPendingNotices();
  if (gDirectPlay && gDirectPlay->SessionLost()) ErrorBox("%s", escapeText);
  if (timed && plat::TimeMs() - gJoinStart > kJoinTimeoutMs) ErrorBox("Timed out connecting to server.");
  if (plat::IsKeyDown(plat::kVkEscape)) ErrorBox("%s", escapeText);
  plat::SleepMs(1);
}

int PlayerNumber() {
  std::lock_guard<plat::RecursiveLock> guard(gReceiveLock);
  return gInQueue->playerNumber;
}

void Flush() { SendNetMessages(gOutQueue, gInQueue); }

// Flushes the outgoing queue until what the receive thread sets is there, under the join
// wait's rules.
template <typename Done>
void FlushUntil(Done done, const char* escapeText, bool timed) {
  while (!done()) {
    Flush();
    CheckJoinWait(escapeText, timed);
  }
}
void FlushUntil(const std::atomic<int>& flag, const char* escapeText, bool timed) {
  FlushUntil([&flag] { return flag != 0; }, escapeText, timed);
}

// The receive pass has taken the server's start signal.
bool StartSignalTaken() {
  std::lock_guard<plat::RecursiveLock> guard(gReceiveLock);
  return gInQueue->GetJoinStep() == TJoinStep::Started;
}

void PlaySample(const char* name) {
  if (gSoundManager) gSoundManager->PlaySampleByName(name);
}

void Decompress() {
  UnpackWorldFiles();
  SetPixelFormat(Is565());
  BuildGammaTable(Is565(), 0, 0, 0, 0.5f);
}

void ImageManagers() {
  gImageManager = new CImageManager("static\\Packedb", "static\\Packedi", 9, kListsInMemory(7, 8));
}

void SoundManager() {
  gSoundManager = new CSoundManager(gImageManager->GetPictureCount(2), gImageManager->GetPictureCount(0));
  gSoundManager->SetAudioEnabled(0, 1);
  gSoundManager->PlayCdTrack(gMainWindow.load(), 10, 255);
  if (!gSoundManager->Init(gMainWindow.load())) NoticeBox("No Sound");
}

void CubeManager() {
  gCubeManager = new CCubeManager("static\\collide", 9, gImageManager, kListsInMemory(7, 8), 12);
}

void AnimationManager() {
  gAnimationManager =
      new CAnimationManager("static\\aPackedb", "static\\aPackedi", gImageManager, 4, kListsInMemory(2, 3));
  // The third inventory store is rebuilt at every start.
  plat::RemoveFile("static\\minventi.000");
  plat::RemoveFile("static\\minventb.000");
  gInQueue = new CNetQueue(kNoPlayerNumber);
  gOutQueue = new CNetQueue(kNoPlayerNumber);
}

// The session is set up here, before loading decides single or multiplayer (RYN_NET).
void DirectPlay() {
  gDirectPlay = new CDirectPlay();
  SetUpSessionFromSetting(gConsole);
}

// The transfer's progress shows on the loading screen while it is up.
void TransferStatus(const char* text) {
  if (LoadingScreenRunning()) SetLoadingStatus(text);
}

void MultiplayerPlayer() {
  if (!gDirectPlay || !gDirectPlay->multiplayer) return;
  SetLoadingStatus("Multiplayer game");
  SetLoadingStatus("Creating dplay player");
  uint32_t playerId = 0;
  if (int code = gDirectPlay->CreatePlayer("RYN player", &playerId)) ErrorBox("Can't create player for multiplayer game (%d)", code);
  gTransferList = new CFileTransfer();
  gTransferList->SetStatusHook(TransferStatus);
  gInQueue->LinkTo(gOutQueue);
  gOutQueue->LinkTo(gInQueue);
  SetReceiveQueues(gInQueue, gOutQueue);
  ResumeReceiveThread();
  if (!gDirectPlay->host) ClientJoinWaits();
}

void ObjectManager() {
  gObjectManager = new CObjectManager("static\\objects.000", gImageManager, gCubeManager, gAnimationManager);
}

void ExternalInfo() { gObjectManager->CheckExternalInfo(); }

void Inventories() {
  const char* bases[kInventoryStores] = {"static\\invent", "static\\oinvent", "static\\minvent"};
  for (int i = 0; i < kInventoryStores; ++i) gInventories[i] = new TUniversalInventory(gObjectManager, bases[i], i);
}

void SpriteEngine() {
  gVideoMem = new CDirectXVideoMem(gScreenWidth, gScreenHeight, 2);
  gSpriteEngine = new CSpriteEngine(gScreenWidth, gScreenHeight, Is565(), 0);
  gSpriteEngine->GetLightManager()->SetBlendMode(0);
  gSpriteEngine->GetSpriteCache()->SetRefreshPeriod(1);
  // The options: without lights pictures are drawn as stored; without the shroud the whole
  // world is seen from the start.
  gSpriteEngine->SetLightsOption(gOptions.lights);
  if (!gOptions.shroud) gSpriteEngine->GetFogMap()->RevealAll();
}

void Twilight() {
  gTwilight = new CTwilight("gradsmal.tga");
  gTwilight->SetSpriteEngine(gSpriteEngine);
  gPlates->SetSpriteEngine(gSpriteEngine);
}

void Fonts() {
  CreateTextFont(gSpriteEngine, Is565() ? 0 : 1);
  CreateNumberFont(gSpriteEngine, gImageManager);
}

void SpriteSorter() { gSpriteSorter = new CSpriteSorter(gSpriteEngine, gCubeManager); }
void CellManager() { gCellManager = new CCellManager(gCubeManager, gObjectManager); }
void Locations() { gLocations = new CLocationList("location.000", gCellManager); }

void TimeManager() {
  gTimeManager = new CTimeManager(0);
  gTimeManager->SetRates(1800, 10, 10);
}

void Regions() {
  gRegions = new CRegionManager();
  gRegions->Load("region.000");
}

void NpcManager() {
  gAreaMemories = new TAreaMemoryTable();
  gNpcManager = new CNpcManager(gImageManager, gCubeManager, gAnimationManager, gCellManager, gLocations, gInventories);
}

void ConversationManager() { gConversationManager = new CConversationManager("convlist.dat"); }

void EggManager() { gEggManager = new CEggManager("eggs.000", gCellManager, gNpcManager, gAnimationManager); }

void MessageBoard() { gMessageBoard = new CAlertBoard(); }
void RumorBoard() { gRumorBoard = new CAlertBoard(); }
void Spranim() { gSpranim = new TPathObjectList(); }

void WeaponManager() {
  gWeaponManager = new CWeaponManager(gNpcManager, gAnimationManager, gCellManager, gSpranim, gObjectManager, gCubeManager);
  gNpcManager->SetWeaponManager(gWeaponManager);
}

void NpcData() { gNpcManager->LoadNpcData(); }

void Map() {
  gMap = new CMap("world.000", 64, 64, gImageManager, gSpriteEngine, gObjectManager, gCubeManager, gSpriteSorter,
                  gAnimationManager, gCellManager);
}

void Retoucher() {
  gRetoucher = new CRetoucher(gCellManager, gNpcManager, gAnimationManager, gObjectManager, gMap);
  gObjectManager->SetMap(gMap);
  gInQueue->SetManagerLinks();
  gOutQueue->SetManagerLinks();
}

void EffectProcessor() { gEffectProcessor = new CEffectProcessor(); }

void Player() {
  gPlayer = new CPlayerController(1, gMap, gSpriteEngine, gImageManager, gCubeManager, gSpriteSorter, gObjectManager,
                                  gInQueue, gOutQueue, gNpcManager, gAnimationManager, 0, gEffectProcessor);
  gPlayer->GetInputDevice()->holdTime = 200;
}

void Traps() {
  gTraps = new CTrapManager(gMap, gWeaponManager, gLocations, gPlayer);
  gObjectManager->SetTrapManager(gTraps);
}

void MagicSystem() {
  gMagicSystem = new CMagicSystem(gPlayer);
  gHistory = new THistoryList();
  gMmxFlag = DetectMmx();
}

void GeneticAlgorithms() { gGeneticAlgorithms = new CGaManager(); }

void ProjectileManager() {
  gProjectileManager = new CProjectileManager(gSpranim, gObjectManager, gCubeManager, gCellManager, gNpcManager);
}

void ParticleSystem() {
  gParticleSystem = new CParticleSystem();
  gMagicSystem->SetLinks(gProjectileManager, gSpriteEngine, gEffectProcessor);
}

void PlateSystem() {
  gPlates->SetSize(gScreenWidth, gScreenHeight);
  gPlates->LoadFramePictures();
  gOptionsPlate = new COptionsPlate(gSpriteEngine, gTextFont);
  gPlates->SetOverlay(gOptionsPlate);
}

// One step of the loading sequence: its status text (none: the row sets its own) and what it
// builds.
struct TLoadingRow {
  const char* status;
  void (*run)();
};

// Rows 1 to 6 are the first half, the rest the second.
constexpr size_t kFirstHalf = 6;

constexpr TLoadingRow kRows[] = {
    {"Decompressing data", Decompress},
    {"Loading image managers", ImageManagers},
    {"Loading sound manager", SoundManager},
    {"Loading cube manager", CubeManager},
    {"Loading animation manager", AnimationManager},
    {"Activating DirectPlay", DirectPlay},
    {nullptr, MultiplayerPlayer},
    {"Loading Object manager ", ObjectManager},
    {"Checking external info", ExternalInfo},
    {"Loading inventory managers", Inventories},
    {"Activating sprite engine", SpriteEngine},
    {"Loading twilight data", Twilight},
    {"Loading fonts", Fonts},
    {"Loading sprite sorter", SpriteSorter},
    {"Loading cell manager", CellManager},
    {"Loading locations", Locations},
    {"Loading time manager", TimeManager},
    {"Loading regions", Regions},
    {"Loading npc manager", NpcManager},
    {"Loading conversation manager", ConversationManager},
    {"Loading egg manager", EggManager},
    {"Loading message board", MessageBoard},
    {"Loading rumor board", RumorBoard},
    {"Loading spranim", Spranim},
    {"Loading weapon manager", WeaponManager},
    {"Loading npc data", NpcData},
    {"Loading map", Map},
    {"Loading retoucher", Retoucher},
    {"Loading effect processor", EffectProcessor},
    {"Loading player", Player},
    {"Loading traps", Traps},
    {"Loading magic system", MagicSystem},
    {"Loading genetic algorithms", GeneticAlgorithms},
    {"Loading projectile manager", ProjectileManager},
    {"Loading particle system", ParticleSystem},
    {"Loading plate system", PlateSystem},
};

// Runs rows [first, last): the status text, then the row. A manager that cannot get its
// memory ends the game naming the row.
void RunRows(size_t first, size_t last) {
  for (size_t i = first; i < last; ++i) {
    const TLoadingRow& row = kRows[i];
    if (row.status) SetLoadingStatus(row.status);
    try {
      row.run();
    } catch (const std::bad_alloc&) {
      ErrorBox("Not enough memory (%s)", row.status ? row.status : "Multiplayer game");
    }
  }
}

// Steps 1 to 3 of the start: the queues as this machine's, the players list, the party. The
// server's receive thread already runs and reads the queues and the list: they are set up
// under its lock.
void StartLocalPlayer() {
  {
    std::lock_guard<plat::RecursiveLock> guard(gReceiveLock);
    for (CNetQueue* queue : {gInQueue, gOutQueue}) {
      queue->playerNumber = 0;
      queue->started = 1;
      queue->SetPlayerController(gPlayer);
    }
    gPlayers = new CNetPlayers(gMap, gSpriteEngine, gImageManager, gCubeManager, gSpriteSorter,
                               gObjectManager, gInQueue, gOutQueue, gNpcManager, gAnimationManager,
                               gEggManager);
    gPlayers->AddPlayer(gPlayer->GetParty(), 0);
    gInQueue->SetPlayers(gPlayers);
    gOutQueue->SetPlayers(gPlayers);
  }
  gNpcManager->enabled = 1;
  gPlayer->Tick();
  gPlayer->Tick();
  gPlayer->GetParty()->AddMember(0);
}

// The common end: the first member selected and centred, its menu shown.
void StartCommonEnd() {
  CParty* party = gPlayer->GetParty();
  int npc = party->GetCount() > 0 ? party->GetMember(0).npc : 0;
  SendSelectMember(gOutQueue, npc, 1);
  CentreViewOn(npc);
  party->ShowMemberMenu(0);
  HistoryPrint(gHistory, "Game starts...");
}

// The client's join: the world delta, then the server's start signal.
void StartClient() {
  gInQueue->started = 1;
  gOutQueue->started = 1;
  Flush();
  RequestWorldDelta(gOutQueue);
  ClearNetQueue(gInQueue);
  PlaySample("multi\\sound11.wav");
  // The delta wait has the join's time limit too: a server that sends no delta (it lacks its
  // base files) must not leave the client waiting until the user holds Escape. Each wait's
  // limit runs from its own beginning.
  gJoinStart = plat::TimeMs();
  FlushUntil(gTransferList->deltaReceived, "Failed receiving delta data", true);
  gTransferList->deltaReceived = 0;
  PlaySample("multi\\sound12.wav");
  std::vector<uint8_t> delta;
  if (!plat::ReadWholeFile("delta.000", delta)) ErrorBox("delta.000 not found");
  gMap->ApplyDelta("world.org", "objects.org", delta.data(), static_cast<int>(delta.size()));
  gObjectManager->ReopenSemantics("objects.new", "extfree.new");
  gMap->Reopen("world.new");
  // The server's extra objects (those of its full cells) come with the delta: without them
  // this machine's world would differ from the server's.
  gMap->ReadModifyFile("modify.new");
  gNpcManager->LoadNpcStates("predict.tmp");
  gNpcManager->enabled = 1;
  gConsole->Print("Client ready. Waiting for start game signal from server...");
  PlaySample("multi\\sound5.wav");
  SendClientReady(gOutQueue);
  // The start signal's wait has the join's time limit from its own beginning.
  gJoinStart = plat::TimeMs();
  FlushUntil(StartSignalTaken, "Failed to connect to server", true);
  ApplyStartGame(gInQueue);
  SendResolution(gOutQueue, gScreenWidth, gScreenHeight);
  Flush();
}

}  // namespace

void LoadGameData1() {
  RecordCall("LoadGameData1");
  RunRows(0, kFirstHalf);
}

void LoadGameData2() {
  RecordCall("LoadGameData2");
  RunRows(kFirstHalf, std::size(kRows));
}

void ClientJoinWaits() {
  SetLoadingStatus("Local node is client");
  gJoinStart = plat::TimeMs();
  SetLoadingStatus("Waiting for player number");
  while (PlayerNumber() == kNoPlayerNumber) CheckJoinWait("Failed to connect to server", true);
  SetLoadingStatus("Waiting for init data");
  FlushUntil(gTransferList->initDataReceived, "Failed receiving init data", false);
  gTransferList->initDataReceived = 0;
  PlaySample("multi\\sound10.wav");
  SetLoadingStatus("Init data received");
}

void StartSinglePlayer() {
  RecordCall("StartSinglePlayer");
  StartLocalPlayer();
  gTimeManager->SetHour(7);
  gTimeManager->Tick();
  gPlayer->GetParty()->BuildHeadsPanel();
  StartCommonEnd();
}

void StartMultiPlayer() {
  RecordCall("StartMultiPlayer");
  if (!gDirectPlay) return;
  gInQueue->SetPlayerController(gPlayer);
  gOutQueue->SetPlayerController(gPlayer);
  if (gDirectPlay->host) {
    SetLoadingStatus("Loading server");
    StartLocalPlayer();
    gPlayer->GetParty()->BuildHeadsPanel();
    gTimeManager->SetHour(8);
    gTimeManager->Tick();
    // Players who came while this machine loaded are welcomed now.
    WelcomeWaitingPlayers(gInQueue);
  } else {
    StartClient();
  }
  StartCommonEnd();
}
