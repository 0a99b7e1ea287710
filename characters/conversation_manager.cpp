// The conversation manager stand-in.
#include "characters/conversation_manager.h"

#include "core/call_log.h"

CConversationManager* gConversationManager = nullptr;

CConversationManager::CConversationManager(const char* listFile) { RecordCall("CConversationManager(%s)", listFile); }
void CConversationManager::Tick() { RecordCall("CConversationManager::Tick"); }
