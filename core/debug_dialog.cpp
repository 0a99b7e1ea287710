// The DEBUG dialog. Until the dialog engine exists it shows nothing; the dialog lists
// DebugLogLines() and its Clear button calls ClearDebugLogLines().
#include "core/debug_dialog.h"

void ShowDebugDialog() {}
