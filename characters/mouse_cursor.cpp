// The mouse cursor stand-in: keeps the position and the click flags of the messages.
#include "characters/mouse_cursor.h"

#include "core/call_log.h"

void CMouseCursor::OnMouseMessage(uint32_t message, plat::WParam wParam, plat::LParam lParam) {
  RecordCall("CMouseCursor::OnMouseMessage(%u,%lu,%ld)", message, static_cast<unsigned long>(wParam),
             static_cast<long>(lParam));
  x = plat::SignedLowWord(lParam);
  y = plat::SignedHighWord(lParam);
  if (message == plat::kMsgLButtonDown || message == plat::kMsgRButtonDown) buttonPressed = 1;
  if (message == plat::kMsgLButtonUp || message == plat::kMsgRButtonUp) buttonReleased = 1;
}

void CMouseCursor::UpdateHold() { RecordCall("CMouseCursor::UpdateHold"); }
void CMouseCursor::DrawCarriedOutline() { RecordCall("CMouseCursor::DrawCarriedOutline"); }
