// The start-up step of the options record: the OPTIONS dialog, the picture-data conversion,
// and the window and display set-up.
#pragma once

#include "platform/types.h"

struct OptionsRecord;

// The whole start-up step: random seed, receive lock, console, file handles, the record (and
// the dialog when the file existed), the conversion, the play height, the main window (the
// one handed in, or a new one) and the display. Fatal failures end through ErrorBox.
void SetupOptionsAndDisplay(plat::Window window);
// The modal OPTIONS dialog editing the first six fields in place. Its result.
int ShowOptionsDialog(OptionsRecord* record);
// Runs the picture-data converter "static\morvex.exe" in "static" with the arguments (words
// separated by blanks). True when it ran and ended with exit code 0.
bool StartExternalProcess(const char* arguments);
