// CHealingMagic: the healing spell (a stand-in until the spell is built).
#pragma once

#include "effects/magic.h"

class CHealingMagic : public CMagic {
 public:
  const char* Name() const override { return "CHealingMagic"; }
};
