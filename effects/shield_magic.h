// CShieldMagic: the shield spell (a stand-in until the spell is built).
#pragma once

#include "effects/magic.h"

class CShieldMagic : public CMagic {
 public:
  CShieldMagic() = default;
  const char* Name() const override { return "CShieldMagic"; }
};
