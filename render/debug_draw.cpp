// Debug drawing. Until the text font and the overlay exist, printing draws nothing.
#include "render/debug_draw.h"

void DebugPrintAt(int, int, const char*, ...) {}
