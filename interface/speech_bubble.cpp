// The speech bubble stand-in: its text, character and life.
#include "interface/speech_bubble.h"

CSpeechBubble::CSpeechBubble(int width, const char* text, int character, CRynFont* font, int life)
    : width_(width), text_(text ? text : ""), character_(character), font_(font), life_(life) {}

int CSpeechBubble::Age() {
  if (life_ > 0) --life_;
  return life_ == 0 ? 1 : 0;
}
