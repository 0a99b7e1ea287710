// CElectronMagic: the electron spell (a stand-in until the spell is built).
#pragma once

#include "effects/magic.h"

class CElectronMagic : public CMagic {
 public:
  const char* Name() const override { return "CElectronMagic"; }
};
