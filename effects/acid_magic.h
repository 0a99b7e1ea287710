// CAcidMagic: the acid spell (a stand-in until the spell is built).
#pragma once

#include "effects/magic.h"

class CAcidMagic : public CMagic {
 public:
  CAcidMagic() = default;
  const char* Name() const override { return "CAcidMagic"; }
};
