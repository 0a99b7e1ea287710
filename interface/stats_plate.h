// CStatsPlate and TCharacterStats: a character's statistics window and the rows it shows
// (stand-ins until the stats plate is built: the rows are kept per character, the window
// draws nothing).
#pragma once

#include "interface/plate.h"

class CParty;

// The fifteen rows of a character's statistics: value, maximum (-1 none) and dice (-1 none).
struct TCharacterStats {
  static constexpr int kRows = 15;
  int key = -1;
  int value[kRows] = {};
  int maximum[kRows] = {};
  int dice[kRows] = {};
};

// The rows of the character key, made empty the first time. The interface keeps them.
TCharacterStats* CreateCharacterStats(int key);
// Null when none were made for the key.
TCharacterStats* FindCharacterStats(int key);
void SetCharacterStat(TCharacterStats* stats, int row, int value, int maximum, int dice);

class CStatsPlate : public CPlate {
 public:
  CStatsPlate(CParty* party, CRynFont* font, int character);
  ~CStatsPlate() override;
  int PlateKind() const override { return kPlateStats; }
};
