// CShieldMagic: the shield spell (a stand-in until the spell is built).
#pragma once

#include "effects/magic.h"

class CShieldMagic : public CMagic {
 public:
  const char* Name() const override { return "CShieldMagic"; }
};
