// COptionsPlate: the settings panel over the options record (a stand-in until the plate is
// built).
#pragma once

#include "interface/plate_base.h"

class CRynFont;

class COptionsPlate : public CPlateBase {
 public:
  COptionsPlate(CSpriteEngine* engine, CRynFont* font);
};

// The options plate, made by the loading sequence (null until then).
extern COptionsPlate* gOptionsPlate;
