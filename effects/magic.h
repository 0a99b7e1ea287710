// CMagic: the base of the spell classes, owned by the magic system once cast. (A stand-in
// until the spells are built: a spell ends at its first update, telling its caster and its
// target with its kind.)
#pragma once

class CEffectProcessor;
class CProjectileManager;
class CSpriteEngine;
class CVideoMem;

class CMagic {
 public:
  virtual ~CMagic() = default;
  // The spell's name, for the call record.
  virtual const char* Name() const = 0;
  // The status its ending hands to the caster's and target's callbacks.
  virtual int Kind() const { return 0; }

  // Sets the caster, the target and the kind; the spell's own state.
  virtual void Start(int level, CEffectProcessor* effects, CProjectileManager* projectiles, int caster, int target,
                     int is565, int extra);
  virtual void PrepareDraw(CVideoMem*, int, CSpriteEngine*, CEffectProcessor*, CProjectileManager*, float, float,
                           float) {}
  virtual void Draw(CVideoMem*, int, CSpriteEngine*, CEffectProcessor*, CProjectileManager*, float, float, float) {}
  // One logic tick. -> 1 when the spell is over (the stand-in: at once, after its callbacks).
  virtual int Update();
  // The caster's and the target's callbacks, with the kind.
  void OnCasterDone();
  void OnTargetDone();

  int caster = -1;
  int target = -1;
  int kind = 0;
  int level = 0;
};
