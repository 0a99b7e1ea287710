// The screen size the game draws for.
#include "render/screen_size.h"

int gScreenWidth = 640;
int gScreenHeight = 480;
