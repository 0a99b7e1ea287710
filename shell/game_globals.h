// The game's globals: screen size, mode and quit flag, and every manager the loading sequence
// makes (each made once and kept for the whole run).
#pragma once

class CCubeManager;
class CSoundManager;
class CNetQueue;
class CDirectPlay;
class CFileTransfer;
class CObjectManager;
class TUniversalInventory;
class CSpriteEngine;
class CTwilight;
class CSpriteSorter;
class CCellManager;
class CLocationList;
class CTimeManager;
class CRegionManager;
class TAreaMemoryTable;
class CNpcManager;
class CConversationManager;
class CEggManager;
class CAlertBoard;
class TPathObjectList;
class CWeaponManager;
class CMap;
class CRetoucher;
class CEffectProcessor;
class CPlayerController;
class CTrapManager;
class CMagicSystem;
class CGaManager;
class CProjectileManager;
class CParticleSystem;
class COptionsPlate;
class CNetPlayers;
class CConsole;
class CScreenDissolve;
class CAutoMap;
class CClueBook;
class CWorldEditor;
class CBuilder;

// The picture and animation managers' globals are declared with their classes
// (core/image_manager.h, core/animation_manager.h).

// The screen width (640) and the play-area height (480 less the panel).
extern int gScreenWidth;
extern int gScreenHeight;
// Whether the MMX-shaped pixel paths are used (always 1).
extern int gMmxFlag;
// Set by the window's destruction; the main loop then ends.
extern int gQuit;
// The frame mode: 0 game, 1 world editor, 2 builder, 3 frame without player input.
extern int gMode;

extern CSoundManager* gSoundManager;
extern CCubeManager* gCubeManager;
extern CNetQueue* gInQueue;
extern CNetQueue* gOutQueue;
extern CDirectPlay* gDirectPlay;
extern CFileTransfer* gTransferList;
extern CObjectManager* gObjectManager;
constexpr int kInventoryStores = 3;
extern TUniversalInventory* gInventories[kInventoryStores];
extern CSpriteEngine* gSpriteEngine;
extern CTwilight* gTwilight;
extern CSpriteSorter* gSpriteSorter;
extern CCellManager* gCellManager;
extern CLocationList* gLocations;
extern CTimeManager* gTimeManager;
extern CRegionManager* gRegions;
extern TAreaMemoryTable* gAreaMemories;
extern CNpcManager* gNpcManager;
extern CConversationManager* gConversationManager;
extern CEggManager* gEggManager;
extern CAlertBoard* gMessageBoard;
extern CAlertBoard* gRumorBoard;
extern TPathObjectList* gSpranim;
extern CWeaponManager* gWeaponManager;
extern CMap* gMap;
extern CRetoucher* gRetoucher;
extern CEffectProcessor* gEffectProcessor;
extern CPlayerController* gPlayer;
extern CTrapManager* gTraps;
extern CMagicSystem* gMagicSystem;
extern CGaManager* gGeneticAlgorithms;
extern CProjectileManager* gProjectileManager;
extern CParticleSystem* gParticleSystem;
extern COptionsPlate* gOptionsPlate;
// The players list, made by the game start.
extern CNetPlayers* gPlayers;
// The console, made by the start-up's options step.
extern CConsole* gConsole;

// Made and destroyed by keys: the screen dissolve (Pause), the automap (F5), the editors (F1,
// F2; never freed). No operation of the game opens a cluebook.
extern CScreenDissolve* gDissolve;
extern CAutoMap* gAutomap;
extern CClueBook* gCluebook;
extern CWorldEditor* gWorldEditor;
extern CBuilder* gBuilder;
