// The choice of backend driver, made once on first use from CurrentBackend().
#include "platform/internal.h"
#include "platform/system.h"

namespace plat {

Driver* MakeSdlDriver();
Driver* MakeHeadlessDriver();

Driver& ActiveDriver() {
  // Never destroyed: the SDL driver's thread stops itself at exit.
  static Driver* driver = CurrentBackend() == Backend::Headless ? MakeHeadlessDriver() : MakeSdlDriver();
  return *driver;
}

}  // namespace plat
