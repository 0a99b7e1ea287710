// CConversationManager: the conversations of the world (a stand-in until conversations are
// built).
#pragma once

class CConversationManager {
 public:
  // Reads the conversation list file.
  explicit CConversationManager(const char* listFile);
  void Tick();
};

// The game's conversations, made by the loading sequence (null until then).
extern CConversationManager* gConversationManager;
