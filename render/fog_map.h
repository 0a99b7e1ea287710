// CFogMap: the fog over unseen cells of the view (a stand-in until the fog map is built).
#pragma once

class CFogMap {
 public:
  CFogMap() = default;
  // Reveals every cell.
  void RevealAll();
};
