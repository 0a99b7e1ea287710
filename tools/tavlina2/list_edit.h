// CListEdit: the list editor, the mode window in which TGA grabs go into picture lists.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/lists/list_formats.h"
#include "tools/tavlina2/icon_list.h"
#include "tools/tavlina2/mode_window.h"
#include "tools/tavlina2/window.h"

namespace tavlina2 {

// The operations a double click on the icon strip runs.
enum : int {
  kOpInsertBefore = 0,
  kOpInsertAfter = 1,
  kOpReplace = 2,
  kOpDelete = 3,
  kOpDeleteRange = 4,
  kOpView = 5,
  kOpEditCube = 6,
  kOpGrabCube = 7,
  kOpStoreCube = 8,
  kOpNone = 9,
  kOpDumpIndex = 10,
};

// The marks the list editor's menu shows: the pen colour's and the list's radio items and the
// option checks.
struct TListEditMarks {
  int penItem = 0;   // 118 - 122, 0 for another colour
  int listItem = 0;  // 10000 + the current list, 0 without lists
  std::map<int, bool> checks;
};

// The file dialog over the folder's TGAs ("Targa Files", "All Files"), adding "tga" to a name
// typed without one; only existing files for loading. The path chosen, relative inside the
// folder.
std::optional<std::string> ChooseTargaFile(plat::Window owner, const char* title, bool mustExist);

class CListEdit : public CModeWindow {
 public:
  // Layout of the window, in client coordinates.
  static constexpr int kViewWidth = 640, kViewHeight = 480;
  static constexpr int kPreviewX = 650, kPreviewWidth = 160, kPreviewHeight = 120;
  static constexpr int kStatusX = 650, kStatusY = 140, kStatusWidth = 140, kStatusHeight = 162;
  static constexpr int kLogoX = 700, kLogoY = 376;
  static constexpr int kButtonsX = 700, kButtonsY = 460;
  static constexpr int kStripY = 488;

  // Reads "tavlina.ini" and "logo.bin".
  explicit CListEdit(TEditorShared& shared);

  void Draw() override;
  int OnLButtonDown(int x, int y) override;
  int OnRButtonDown(int x, int y) override;
  int OnLButtonDblClk(int x, int y) override;
  int OnMouseMove(int x, int y) override;
  void OnCommand(int id) override;
  int OnKeyUp(int key) override;
  void Invalidate() override { changedAll_ = true; }
  void MacroStep(std::unique_ptr<MacroBuffer>& player) override;

  void SetPenColour(uint32_t colour);
  void Grab();
  void UpdateMenuChecks();
  // Reads a TGA into the picture (the file chosen, or a macro's): the window title, a fresh
  // preview of the same kind, the options; records the opening. False when none came.
  bool OpenTarga(const std::string& fileName);
  // The lines of the status panel, top first.
  std::vector<std::string> StatusLines() const;

  CIconListSet& Lists() { return *lists_; }
  int CurrentList() const { return current_; }
  CIconList* List() { return lists_->GetList(current_); }
  CWindow* Picture() { return picture_.get(); }
  CWindow* Preview() { return preview_.get(); }
  int Operation() const { return operation_; }
  int TileMode() const { return tileMode_; }
  uint32_t PenColour() const { return pen_; }
  bool Selecting() const { return selecting_; }
  int Goto() const { return goto_; }
  const TListEditMarks& Marks() const { return marks_; }
  const std::vector<std::string>& ListItems() const { return listItems_; }
  bool LogoLoaded() const { return logoLoaded_; }

 private:
  bool InPictureView(int x, int y) const;
  void RunOperation(int entry);
  void InsertAt(int entry);
  void ReplaceAt(int entry, bool ask);
  void DeleteAt(int entry, bool ask);
  void DeleteRange(int entry);
  void StoreCube(int entry);
  void DumpIndex(int entry);
  void ChangeList(int n);
  void ScrollStrip(int delta);
  void ShowStatusMessage(const std::string& text);
  // Ends playback with the text in a "Macro Abort" box.
  void AbortMacro(std::unique_ptr<MacroBuffer>& player, const std::string& text);
  void LoadLogo();
  // Puts the marks on the main window's menu (the list editor's while it is made or shown).
  void ApplyMarks();
  void DrawStatus(plat::DrawContext& dc);

  TEditorShared& shared_;
  std::unique_ptr<CIconListSet> lists_;
  int current_ = 0;
  std::unique_ptr<CWindow> picture_;
  std::unique_ptr<CWindow> preview_;
  std::string fileName_;
  uint32_t pen_ = CWindow::kDefaultPen;
  int operation_ = kOpNone;
  int rangeStart_ = 0;
  bool rangePending_ = false;
  int tileMode_ = 0;
  bool autograb_ = true;
  bool ignoreAlpha_ = true;
  bool disableAutoselectInTiles_ = true;
  bool warnEditCube_ = true;
  bool warnView_ = true;
  bool warnDelete_ = true;
  bool warnReplace_ = true;
  bool warnStoreCube_ = true;
  bool selecting_ = false;
  lists::TCube grabbedCube_;
  int grabbedList_ = 0;
  int grabbedEntry_ = 0;
  bool cubeGrabbed_ = false;
  int goto_ = 0;
  bool menuJustRan_ = false;
  std::string statusMessage_;
  bool working_ = false;
  plat::PixelMap16 logo_;
  bool logoLoaded_ = false;
  int lastX_ = 0, lastY_ = 0;
  bool changedPicture_ = false, changedPreview_ = false, changedStrip_ = false, changedLogo_ = false,
       changedStatus_ = false, changedAll_ = true;
  TListEditMarks marks_;
  std::vector<std::string> listItems_;
};

}  // namespace tavlina2
