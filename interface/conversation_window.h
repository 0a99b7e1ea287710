// TChoiceNode and CConversationWindow: a character's dialog choice tree and the window that
// shows it when a party member talks to the character (stand-ins until the conversation
// window is built: the tree reads nothing and the window shows nothing).
#pragma once

#include <cstdio>
#include <memory>

class CRynFont;
class CSoundManager;

class TChoiceNode {
 public:
  TChoiceNode() = default;
  // Reads the node and its children from the open choice file. -> 1.
  int Load(FILE* file);
};

class CConversationWindow {
 public:
  // Takes the tree (it is freed with the window).
  CConversationWindow(int x, int y, TChoiceNode* tree, int character, CRynFont* textFont, CRynFont* choiceFont,
                      CRynFont* highlightFont);
  void SetSoundManager(CSoundManager* sounds) { sounds_ = sounds; }
  // Plays the current node's voice file.
  void PlayVoice();
  int Character() const { return character_; }

 private:
  std::unique_ptr<TChoiceNode> tree_;
  int character_;
  CSoundManager* sounds_ = nullptr;
};

// The open conversation window, null when none.
extern CConversationWindow* gConversationWindow;
