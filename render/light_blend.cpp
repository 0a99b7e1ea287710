// The processor test stand-in: the game always takes the MMX-shaped paths.
#include "render/light_blend.h"

int gMmxFlag = 1;

int DetectMmx() { return 1; }
