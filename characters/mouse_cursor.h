// CMouseCursor: the input device of the player controller and the editors: the pointer in
// play-area pixels, the buttons and the clicks of the frame, the long press that becomes a held
// one, the cursor mode and the object the pointer carries, and what it draws at the pointer.
#pragma once

#include <cstdint>

#include "platform/messages.h"
#include "world/object_semantics.h"

class CImageManager;
class CSpriteEngine;
class CCubeManager;
class CSpriteSorter;
class CObjectManager;
class CAnimationManager;

// Cursor modes.
enum : int { kCursorNormal = 0, kCursorCarrying = 1, kCursorSelectTarget = 2, kCursorSelectObject = 3 };

class CMouseCursor {
 public:
  static constexpr int kModes = 7;
  static constexpr int kDirections = 8;

  CMouseCursor(plat::Window window, CImageManager* images, CSpriteEngine* engine, CCubeManager* cubes,
               CSpriteSorter* sorter, CObjectManager* objects, CAnimationManager* animations);
  CMouseCursor();

  // One mouse message of the window procedure (its client position in lParam).
  void OnMouseMessage(uint32_t message, plat::WParam wParam, plat::LParam lParam);
  // Once a frame: a left press held for the hold time becomes held.
  void UpdateHold();
  // The pointer carries an object of the type (its picture of list 0 locked), mode 1.
  void CarryObject(int type, const TObjectSemantics& semantics);
  // Back to mode 0, the carried picture released.
  void DropObject();
  void Draw();
  // The editors' outline of the carried object's cube on the ground and at the carry height.
  void DrawCarriedOutline();
  // The pointer's direction from the screen centre: 0 right, 1 up-right, 2 up ... 7 down-right
  // (0 at the centre itself).
  int Direction() const;

  int x;
  int y;
  int leftDown = 0;
  int rightDown = 0;
  int leftClick = 0;
  int rightClick = 0;
  plat::Window window = nullptr;
  uint32_t pressTime = 0;
  uint32_t holdTime = 0;
  int held = 0;
  int mode = kCursorNormal;
  int carriedType = -1;
  TObjectSemantics carriedSemantics{};
  int carriedPicture = -1;
  int arrows[kModes][kDirections];
  int arrowFrame = 0;
  int16_t carryHeight = 0;
  int pressX = 0;
  int pressY = 0;
  uint32_t frameStep = 125;
  uint32_t lastStepTime = 0;

 private:
  CImageManager* images_ = nullptr;
  CSpriteEngine* engine_ = nullptr;
  CCubeManager* cubes_ = nullptr;
  CObjectManager* objects_ = nullptr;
  CAnimationManager* animations_ = nullptr;
};
