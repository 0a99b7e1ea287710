// CBliksemMagic: the lightning spell (a stand-in until the spell is built).
#pragma once

#include "effects/magic.h"

class CBliksemMagic : public CMagic {
 public:
  const char* Name() const override { return "CBliksemMagic"; }
};
