// CMagicSystem: the spells in play: it takes a cast spell over, starts it, updates it once a
// logic tick and deletes it when it is over, and keeps one defence grid and one portal spell
// per caster. (The spells themselves are stand-ins until they are built.)
#pragma once

#include <cstddef>
#include <vector>

class CMagic;
class CDefenseGrid;
class CTeleportMagic;
class CPlayerController;
class CProjectileManager;
class CSpriteEngine;
class CEffectProcessor;
class CVideoMem;

class CMagicSystem {
 public:
  static constexpr int kMaxLevel = 4;
  static constexpr int kSpellGrowth = 4;
  static constexpr int kKeyedGrowth = 2;

  explicit CMagicSystem(CPlayerController* player);
  ~CMagicSystem();
  CMagicSystem(const CMagicSystem&) = delete;
  CMagicSystem& operator=(const CMagicSystem&) = delete;

  // The managers the spells use, given after they exist.
  void SetLinks(CProjectileManager* projectiles, CSpriteEngine* engine, CEffectProcessor* effects);
  // Every spell's tick; a spell that is over is deleted, then the grids' and portals' ticks.
  void Update();
  void PrepareDraw(CVideoMem* videoMem, int is565);
  void Draw(CVideoMem* videoMem, int is565);
  // Takes the spell over into the first free slot and starts it (the level at most 4). -> 1.
  int CastMagic(CMagic* spell, int level, int caster, int target, int is565, int extra);

  // The per-caster grids and portal spells: kept under the caster's number.
  int AddDefenseGrid(CDefenseGrid* grid, int npc);
  CDefenseGrid* FindDefenseGrid(int npc) const;
  int AddPortalSpell(CTeleportMagic* spell, int npc);
  CTeleportMagic* FindPortalSpell(int npc) const;

  // The spells in play by slot (null for a free one).
  int GetSpellSlots() const { return static_cast<int>(spells_.size()); }
  const CMagic* GetSpell(int slot) const { return spells_[static_cast<size_t>(slot)]; }

 private:
  template <typename T>
  struct TKeyed {
    T* object = nullptr;
    int key = -1;
  };
  void Camera(float* x, float* y, float* z) const;
  // The spells' and portals' drawing before (prepare) or after the sprite engine's.
  void DrawPass(CVideoMem* videoMem, int is565, bool prepare);

  CPlayerController* player_;
  CProjectileManager* projectiles_ = nullptr;
  CSpriteEngine* engine_ = nullptr;
  CEffectProcessor* effects_ = nullptr;
  std::vector<CMagic*> spells_;
  std::vector<TKeyed<CDefenseGrid>> grids_;
  std::vector<TKeyed<CTeleportMagic>> portals_;
};

// The game's magic system, made by the loading sequence (null until then).
extern CMagicSystem* gMagicSystem;
