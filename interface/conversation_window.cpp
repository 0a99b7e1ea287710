// The choice tree and conversation window stand-ins.
#include "interface/conversation_window.h"

#include "core/call_log.h"

// Holds the choice tree and character number for the window and logs its construction and voice
// calls. Loading a node returns 1 without touching the file.
CConversationWindow* gConversationWindow = nullptr;

int TChoiceNode::Load(FILE*) { return 1; }

CConversationWindow::CConversationWindow(int, int, TChoiceNode* tree, int character, CRynFont*, CRynFont*, CRynFont*)
    : tree_(tree), character_(character) {
  RecordCall("CConversationWindow(%d)", character);
}

void CConversationWindow::PlayVoice() { RecordCall("CConversationWindow::PlayVoice"); }
