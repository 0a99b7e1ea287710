// CPlateBase: the panels of the in-game interface and their root (a stand-in until plates are
// built: it keeps the plates and menu plates it is given, one speech bubble per character and,
// while a bubble lives, writes its text above its character as debug text; it draws the local
// party's head markers; it takes no press and nothing lies under the pointer).
#pragma once

#include <memory>
#include <vector>

#include "interface/speech_bubble.h"

class CSpriteEngine;
class CPlayerController;
class CMenuPlate;
class CPlate;
class CMouseCursor;
class CSpriteSorter;

class CPlateBase {
 public:
  CPlateBase() = default;
  virtual ~CPlateBase() = default;

  // Offers a key press to the plates; nonzero when one took it.
  virtual int KeyDown(int key);
  // The plate's kind (kPlateInventory and the like), 0 for others.
  virtual int PlateKind() const { return 0; }

  // Presses and motion offered to the plates first: nonzero when one took it (the stand-in
  // takes none; nothing is under the pointer).
  int MouseDown(CMouseCursor* cursor, CSpriteSorter* sorter, int x, int y);
  int MouseMove(int x, int y);
  int RightClick(CMouseCursor* cursor, int x, int y);
  void EndFrame();

  // Menu plates by slot (the root keeps them).
  int AddMenuPlate(CMenuPlate* plate);
  void ShowMenuPlate(int slot);
  void HideMenuPlate(int slot);
  void DeleteMenuPlate(int slot);
  CMenuPlate* GetMenuPlate(int slot) const;
  // The open inventory window of the inventory, null none.
  CPlate* FindInventoryPlate(int inventoryId, int store) const;
  // Closes a plate the root keeps (it is destroyed).
  void RemovePlate(CPlateBase* plate);
  // Every plate and menu plate goes (tests).
  void RemoveAll();
  // Shows the bubble above its character, in place of an older bubble of the same character;
  // the root keeps it.
  void AddSpeechBubble(CSpeechBubble* bubble);
  // Ages every bubble by the ticks; those whose life ran out go.
  void AgeSpeechBubbles(int ticks);
  // Draws the plates (for the view of the controller).
  void Draw(CSpriteEngine* engine, int depth, CPlayerController* controller);
  const std::vector<std::unique_ptr<CSpeechBubble>>& GetSpeechBubbles() const { return bubbles_; }
  void SetSize(int width, int height);
  void LoadFramePictures();
  // Shows (1) or hides the overlay plate.
  void ShowOverlay(int show);
  // Installs the plate that ShowOverlay shows.
  void SetOverlay(CPlateBase* overlay) { overlay_ = overlay; }
  CPlateBase* GetOverlay() const { return overlay_; }
  void SetSpriteEngine(CSpriteEngine* engine) { engine_ = engine; }
  // Puts a new plate on top of the root's plates; the root keeps it.
  static void AddPlate(CPlateBase* root, CPlateBase* plate);
  const std::vector<std::unique_ptr<CPlateBase>>& GetPlates() const { return plates_; }

 private:
  CPlateBase* overlay_ = nullptr;
  CSpriteEngine* engine_ = nullptr;
  std::vector<std::unique_ptr<CPlateBase>> plates_;
  std::vector<std::unique_ptr<CPlateBase>> menus_;  // CMenuPlate each
  std::vector<std::unique_ptr<CSpeechBubble>> bubbles_;
};

// The root of every plate.
extern CPlateBase* gPlates;
