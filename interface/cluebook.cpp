// The cluebook stand-in.
#include "interface/cluebook.h"

#include "core/call_log.h"

// Logs drawing and mouse calls through RecordCall and does nothing else; the pixel buffer is
// neither read nor written.
CClueBook* gCluebook = nullptr;

void CClueBook::Draw(uint8_t*, int width, int height, int bufferWidth) {
  RecordCall("CClueBook::Draw(%d,%d,%d)", width, height, bufferWidth);
}
void CClueBook::MouseUp(int x, int y) { RecordCall("CClueBook::MouseUp(%d,%d)", x, y); }
void CClueBook::MouseDown(int x, int y) { RecordCall("CClueBook::MouseDown(%d,%d)", x, y); }
