// CRynFont: the game's picture fonts, and the creation of the text and number fonts (a
// stand-in until the fonts are built).
#pragma once

class CSpriteEngine;
class CImageManager;

class CRynFont {
 public:
  CRynFont() = default;
};

// The text font (three globals holding one font) and the number font.
extern CRynFont* gTextFont;
extern CRynFont* gTextFont2;
extern CRynFont* gTextFont3;
extern CRynFont* gNumberFont;

// Builds the text font from picture list 6 (convert: the pictures are turned into RGB555).
void CreateTextFont(CSpriteEngine* engine, int convert);
// Builds the number font from picture list 3.
void CreateNumberFont(CSpriteEngine* engine, CImageManager* images);
