// CMagicSystem: runs, draws and deletes the spells in play (a stand-in until the magic system
// is built).
#pragma once

class CMagic;
class CPlayerController;
class CProjectileManager;
class CSpriteEngine;
class CEffectProcessor;
class CVideoMem;

class CMagicSystem {
 public:
  explicit CMagicSystem(CPlayerController* player);
  // The managers the spells use, given after they exist.
  void SetLinks(CProjectileManager* projectiles, CSpriteEngine* engine, CEffectProcessor* effects);
  void Update();
  void PrepareDraw(CVideoMem* videoMem, int is565);
  void Draw(CVideoMem* videoMem, int is565);
  // Takes the spell over. Always 1.
  int CastMagic(CMagic* spell, int level, int caster, int target, int is565, int extra);
};

// The game's magic system, made by the loading sequence (null until then).
extern CMagicSystem* gMagicSystem;
