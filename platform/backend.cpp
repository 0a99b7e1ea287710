// The choice of backend driver, made once on first use from CurrentBackend().
#include "platform/internal.h"
#include "platform/system.h"

namespace plat {

WindowDriver* MakeSdlWindowDriver();
WindowDriver* MakeHeadlessWindowDriver();

WindowDriver& ActiveWindowDriver() {
  // Never destroyed: the SDL driver's thread stops itself at exit.
  static WindowDriver* driver = CurrentBackend() == Backend::Headless ? MakeHeadlessWindowDriver() : MakeSdlWindowDriver();
  return *driver;
}

}  // namespace plat
