// CTradeWindow: the trade between a party member and another character, each side's marked
// items (a stand-in until the trade window is built: it notes its characters and its changes).
#pragma once

class CRynFont;
class CNetQueue;

class CTradeWindow {
 public:
  CTradeWindow(int member, int partner, CRynFont* font, CNetQueue* outQueue);
  // A mark changed while the window is open.
  void MarkChanged();
  int Member() const { return member_; }
  int Partner() const { return partner_; }
  int changes = 0;

 private:
  int member_;
  int partner_;
};

// The open trade window, null none.
extern CTradeWindow* gTradeWindow;
