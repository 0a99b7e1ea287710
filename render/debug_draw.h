// Debug drawing: text, lines and boxes drawn straight into the frame for developer views.
#pragma once

// Formats the text (into 1024 characters) and queues it for drawing at (x, y) when the
// frame is presented.
void DebugPrintAt(int x, int y, const char* format, ...) __attribute__((format(printf, 3, 4)));
