// CFireballMagic: the fireball spell (a stand-in until the spell is built).
#pragma once

#include "effects/magic.h"

class CFireballMagic : public CMagic {
 public:
  const char* Name() const override { return "CFireballMagic"; }
};
