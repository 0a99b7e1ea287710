// CAcidMagic: the acid spell (a stand-in until the spell is built).
#pragma once

#include "effects/magic.h"

class CAcidMagic : public CMagic {
 public:
  const char* Name() const override { return "CAcidMagic"; }
  int Kind() const override { return 1; }
};
