// The game's globals.
#include "shell/game_globals.h"

int gScreenWidth = 640;
int gScreenHeight = 480;
int gMmxFlag = 1;
int gQuit = 0;
int gMode = 0;

CSoundManager* gSoundManager = nullptr;
CCubeManager* gCubeManager = nullptr;
CObjectManager* gObjectManager = nullptr;
TUniversalInventory* gInventories[kInventoryStores] = {nullptr, nullptr, nullptr};
CSpriteEngine* gSpriteEngine = nullptr;
CTwilight* gTwilight = nullptr;
CSpriteSorter* gSpriteSorter = nullptr;
CCellManager* gCellManager = nullptr;
CLocationList* gLocations = nullptr;
CTimeManager* gTimeManager = nullptr;
CRegionManager* gRegions = nullptr;
TAreaMemoryTable* gAreaMemories = nullptr;
CNpcManager* gNpcManager = nullptr;
CConversationManager* gConversationManager = nullptr;
CEggManager* gEggManager = nullptr;
CAlertBoard* gMessageBoard = nullptr;
CAlertBoard* gRumorBoard = nullptr;
TPathObjectList* gSpranim = nullptr;
CWeaponManager* gWeaponManager = nullptr;
CMap* gMap = nullptr;
CRetoucher* gRetoucher = nullptr;
CEffectProcessor* gEffectProcessor = nullptr;
CPlayerController* gPlayer = nullptr;
CTrapManager* gTraps = nullptr;
CMagicSystem* gMagicSystem = nullptr;
CGaManager* gGeneticAlgorithms = nullptr;
CProjectileManager* gProjectileManager = nullptr;
CParticleSystem* gParticleSystem = nullptr;
COptionsPlate* gOptionsPlate = nullptr;

CScreenDissolve* gDissolve = nullptr;
CAutoMap* gAutomap = nullptr;
CClueBook* gCluebook = nullptr;
CWorldEditor* gWorldEditor = nullptr;
CBuilder* gBuilder = nullptr;
