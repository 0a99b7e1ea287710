// CSpeechBubble: a character's spoken line shown above it for a number of ticks (a stand-in
// until speech bubbles are built: it keeps the text, the character and the life, and the plate
// root writes the text above the character as debug text while it lives).
#pragma once

#include <string>

class CRynFont;

class CSpeechBubble {
 public:
  CSpeechBubble(int width, const char* text, int character, CRynFont* font, int life);

  // Lowers a positive life by one. -> 1 when the life is 0 (a bubble made with life 0 goes at
  // the first ageing).
  int Age();

  const std::string& Text() const { return text_; }
  int Character() const { return character_; }
  int Life() const { return life_; }
  int Width() const { return width_; }

 private:
  int width_;
  std::string text_;
  int character_;
  CRynFont* font_;
  int life_;
};
