// CTeleportMagic: the teleport spell with its portals, one spell per caster kept by the magic
// system (a stand-in until the spell is built: it keeps the portals it is given and ends at
// its first update like the other spells).
#pragma once

#include <vector>

#include "effects/magic.h"

class CTeleportMagic : public CMagic {
 public:
  struct TPortal {
    int x, y, z;
  };
  const char* Name() const override { return "CTeleportMagic"; }
  // A portal at the point (map pixels and height).
  void AddPortal(int x, int y, int z);
  const std::vector<TPortal>& Portals() const { return portals_; }

 private:
  std::vector<TPortal> portals_;
};
