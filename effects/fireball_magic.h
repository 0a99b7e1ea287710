// CFireballMagic: the fireball spell (a stand-in until the spell is built).
#pragma once

#include "effects/magic.h"

class CFireballMagic : public CMagic {
 public:
  CFireballMagic() = default;
  const char* Name() const override { return "CFireballMagic"; }
};
