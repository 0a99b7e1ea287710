// The trade window stand-in.
#include "interface/trade_window.h"

#include "core/call_log.h"

CTradeWindow* gTradeWindow = nullptr;

CTradeWindow::CTradeWindow(int member, int partner, CRynFont*, CNetQueue*) : member_(member), partner_(partner) {
  RecordCall("CTradeWindow(%d,%d)", member, partner);
}

void CTradeWindow::MarkChanged() {
  RecordCall("CTradeWindow::MarkChanged");
  // The count is never lowered here, so comparing it with an earlier value shows whether a mark
  // changed since.
  ++changes;
}
