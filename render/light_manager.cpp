// The light manager stand-in: keeps the blend mode it is given.
#include "render/light_manager.h"

#include "core/call_log.h"

void CLightManager::SetBlendMode(int mode) {
  RecordCall("CLightManager::SetBlendMode(%d)", mode);
  blendMode_ = mode;
}
