// CIceMagic: the ice spell; its ending thaws its frozen target (a stand-in until the spell is built).
#pragma once

#include "effects/magic.h"

class CIceMagic : public CMagic {
 public:
  const char* Name() const override { return "CIceMagic"; }
  int Kind() const override { return 2; }
};
