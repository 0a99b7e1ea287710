// velbench: the renderer speed test, run in the folder that holds "book.tga".
#include "tools/velbench/speed_test.h"

int main() {
  velbench::CSpeedTest test;
  return test.Run(plat::ShowMode::Normal);
}
