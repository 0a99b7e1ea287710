// CEditor: the first picture-list editor, its one main window and every state it keeps.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/draw/draw_context.h"
#include "platform/draw/pixel_map.h"
#include "platform/messages.h"
#include "platform/types.h"
#include "tools/lists/list_formats.h"
#include "tools/tavlina/list_table.h"

namespace tavlina {

enum TMode : int { kModePictures = 0, kModeAnimation = 1, kModeAnimationList = 2 };
enum TOperation : int {
  kOpNone = 0,
  kOpInsertBefore = 1,
  kOpInsertAfter = 2,
  kOpDelete = 3,
  kOpReplace = 4,
  kOpView = 5,
  kOpBoundingBox = 6,
  kOpRunScript = 7,
};
// Which questions are asked: a delete's with 1 or 3, a replace's with 2 or 3.
enum TWarnings : int { kWarnNone = 0, kWarnDelete = 1, kWarnReplace = 2, kWarnAll = 3 };

constexpr int kStripSlots = 10;
constexpr int kMaxPictures = 65536;
constexpr int kMaxAnimations = 32768;
constexpr int kMaxFrames = lists::kMaxFrames;
constexpr int kViewWidth = 640;
constexpr int kViewHeight = 480;
inline constexpr const char* kAnimIndexName = "anim.idx";
inline constexpr const char* kAnimDataName = "anim.bin";

// The current picture list: its names, its pictures' index records and cubes in memory (the
// data and icon files stay on disk).
struct TCurrentList {
  int number = -1;
  lists::TPictureListNames names;
  // False for a list that is not opened (a file name missing or outside the folder, too many
  // pictures): it shows no pictures and takes no operation, and its files are never written.
  bool usable = false;
  // False for a list whose index or cube file holds more records than its icons: it is shown,
  // never changed, and its files are never written.
  bool editable = false;
  int count = 0;  // pictures: the icon file's size / 8192
  std::vector<lists::TPictureIndex> records;
  std::vector<lists::TCube> cubes;
};

// The animation pair "anim.idx" / "anim.bin" of all lists.
struct TAnimationPair {
  bool usable = true;  // false when "anim.idx" was too long to load: it is never written then
  std::vector<lists::TAnimationIndex> records;
};
// An animation's data in "anim.bin": its n frames by field, n indices, then n XSz, n YSz, n Dx,
// n Dy, n FDx and n FDy (32-bit each). Decoding bytes shorter than n frames gives none.
std::vector<uint8_t> EncodeColumns(const std::vector<lists::TFrame>& frames);
std::vector<lists::TFrame> DecodeColumns(const std::vector<uint8_t>& bytes, int n);

// The loaded image: 565 pixels, bottom row first in memory; the alpha image when composite.
struct TImage {
  int width = 0, height = 0;
  plat::PixelMap16 pixels, alpha;
  bool composite = false;
  int scrollX = 0, scrollY = 0;
  int16_t x1 = -1, y1 = -1, x2 = -1, y2 = -1;
  bool selectionValid = false;
  bool Loaded() const { return width > 0 && height > 0; }
};

// The grabbed rectangle: its pixels top row first, and its bitmaps (bottom row first, the
// width rounded up to even, the extra column black).
struct TGrab {
  int w = 0, h = 0;
  std::vector<uint16_t> colour, alpha;  // alpha when the image was composite
  plat::PixelMap16 bitmap, alphaBitmap;
  bool Exists() const { return w > 0 && h > 0; }
  bool Composite() const { return !alpha.empty(); }
  // Its bytes in a data file: colour, then alpha.
  std::vector<uint8_t> DataBytes() const;
};

// The animation being built: at most 70 frames and the list they show.
struct TAnimation {
  std::vector<lists::TFrame> frames;
  int list = 0;
  int Count() const { return static_cast<int>(frames.size()); }
};

// A strip of the animation-list mode: the icons of one animation's frames, frame 0 at the top.
struct TStrip {
  plat::PixelMap16 bitmap;
  int frame = 0;
  int frames = 0;
};

// How far a strip of 'count' entries showing kStripSlots from 'first' moves for 'delta': not at
// all with kStripSlots or fewer, never past the last kStripSlots, never before 0.
int StripStep(int first, int count, int delta);

class CEditor {
 public:
  CEditor();
  ~CEditor();
  CEditor(const CEditor&) = delete;
  CEditor& operator=(const CEditor&) = delete;

  // The whole program: start-up, the loop, the list state saved at the end; the exit code.
  int Run();
  // Run's parts, for tests: everything up to the shown window; one pass of the loop (the
  // waiting messages, the idle work, then with 'wait' the rest of a 10 ms pass); the end.
  void Start();
  bool Pass(bool wait = true);
  int Finish();

  static plat::LResult MainWndProc(plat::Window window, uint32_t message, plat::WParam wParam, plat::LParam lParam);

  // The script runner: the older build script of a folder grabbed into the current list, and
  // one animation per run stored after the last. Nothing in the editor starts it.
  void RunTargaBoxScript();

  // What tests look at.
  plat::Window Window() const { return window_; }
  int Mode() const { return mode_; }
  int Operation() const { return operation_; }
  int Warnings() const { return warnings_; }
  int ScrollSpeed() const { return speed_; }
  uint32_t FrameColour() const { return frameColour_; }
  int TileMode() const { return tileMode_; }
  const TListTable& Lists() const { return table_; }
  const TCurrentList& List() const { return list_; }
  const TAnimationPair& Animations() const { return anims_; }
  const TImage& Image() const { return image_; }
  const TGrab& Grab() const { return grab_; }
  const TAnimation& CurrentAnimation() const { return animation_; }
  int SelectedPicture() const { return selected_; }
  int FirstPicture() const { return firstPicture_; }
  int FirstAnimation() const { return firstAnimation_; }
  int EdgeX() const { return edgeX_; }
  int EdgeY() const { return edgeY_; }
  const std::string& ScriptFolder() const { return scriptFolder_; }
  const std::array<int, kStripSlots>& SlotMap() const { return slotMap_; }
  const plat::PixelMap16& StripIcon(int slot) const { return icons_[slotMap_[slot]]; }
  const TStrip& AnimationStrip(int slot) const { return strips_[slot]; }
  // The status panel's lines as last drawn (y and text).
  const std::vector<std::pair<int, std::string>>& StatusLines() const { return statusLines_; }

  // Byte sizes of picture i: what its size and kind want, and what the data file holds
  // (its offset to the next one's, the last one's to the end); -1 when unknown.
  int64_t WantedBytes(int i) const;
  int64_t StoredBytes(int i) const;

 private:
  friend class CPopup;
  friend class CViewer;
  friend class CBoundingBox;
  friend class CAnimationWindow;

  // --- shell (editor.cpp)
  plat::LResult Procedure(uint32_t message, plat::WParam wParam, plat::LParam lParam);
  void OnCreate(plat::Window window);
  void OnCommand(int id);
  void OnKey(int vk);
  void OnDoubleClick(int x, int y);
  void SetMode(int mode);
  void GreyListItems(bool grey);
  void Idle();
  int Box(const std::string& text, const std::string& caption, bool yesNo = false);
  [[noreturn]] void Fatal(const std::string& text, const std::string& caption);
  void FullRedraw();
  void Paint();
  void DrawButtonsAndLogo(plat::DrawContext& dc);
  void DrawStatusPanel();
  void DrawGrabPanel(plat::DrawContext& dc);
  void DrawIconStrip(plat::DrawContext& dc);
  // The strip slot (0-9) under the point, or -1; the button (0-5) and the key it posts.
  int StripSlot(int x, int y) const;
  int ButtonAt(int x, int y) const;
  static int ButtonKey(int button);
  void About();

  // --- lists (list_state.cpp)
  void ReadMasterFileOrEnd();
  void BuildListMenu();
  void LoadAnimationPair();
  void LoadList(int n);
  void ReadFirstIcons();
  void SaveListState();
  // Reads an icon of the icon file (bottom row first, as stored); past the file's end it is
  // black. False when the file does not open.
  bool ReadIcon(int picture, plat::PixelMap16& icon, const std::string& iconFile);
  void BlankIcon(plat::PixelMap16& icon);
  void ScrollStrip(int delta);
  void FileNamesDialog();
  static plat::LResult FileNamesProc(plat::Window dialog, uint32_t message, plat::WParam wParam, plat::LParam lParam);
  bool TakeFileNames(plat::Window dialog);
  void ShowFileNames(plat::Window dialog);
  long DataFileSize() const;

  // --- picture-list operations (list_ops.cpp)
  void ListOperation(int n);
  bool PictureReadable(int i);
  void RenderIcon(plat::PixelMap16& icon) const;
  void InsertPicture(int p);
  void DeletePicture(int n);
  void ReplacePicture(int n);
  bool WriteOnlyPicture(const std::vector<uint8_t>& icon, const std::vector<uint8_t>& data);
  std::vector<uint8_t> IconBytes(const plat::PixelMap16& icon) const;
  bool ReadPictureBytes(int i, std::vector<uint8_t>& bytes);

  // --- image, selection, grab (image.cpp)
  void OpenImage(bool composite);
  bool ChooseTarga(const char* title, std::string& path);
  bool ReadTargaImage(const std::string& path, plat::PixelMap16& pixels, int& width, int& height, int rowOrder);
  void ReleaseImage();
  void OnMouse(uint32_t message, plat::WParam flags, int x, int y, int previousX, int previousY);
  void ClampScroll();
  void SnapToTile(int x, int y);
  void AutoSelect(int x, int y);
  void SelectAll();
  void GrabSelection();
  void DrawImage(plat::DrawContext& dc);

  // --- animation modes (animation_modes.cpp)
  void EnterAnimationMode();
  void SelectPicture(int n);
  void CellOperation(int c);
  int CellAt(int x, int y) const;
  bool NewFrame(lists::TFrame& frame);
  void DrawCells(plat::DrawContext& dc);
  void AnimationListOperation(int a);
  bool AnimationStored(int a);
  bool LoadAnimation(int a);
  bool StoreAnimation(int position, bool replace);
  bool DeleteAnimation(int a);
  std::vector<uint8_t> AnimationColumns() const;
  void RebuildStrips();
  void StepStrips(bool advance);
  void ScrollAnimationStrip(int delta);
  void ClearAnimation();

  // --- popups (popups.cpp)
  // Picture i of a list as 565 pixels (kind 2 from its colour), what its data file holds and
  // zeros beyond; an empty map for a picture that cannot be shown. False when the data file
  // does not open.
  bool PictureOf(int list, int i, plat::PixelMap16& map);
  void OpenViewer(int n);
  void OpenBoundingBox(int n);
  void OpenAnimationWindow();

  plat::Window window_ = nullptr;
  bool started_ = false;
  int quitCode_ = 0;
  bool saving_ = false;

  TListTable table_;
  int dialogList_ = 0;  // the list the file-names dialog showed last
  TCurrentList list_;
  bool listLoaded_ = false;
  TAnimationPair anims_;

  int mode_ = kModePictures;
  int operation_ = kOpNone;
  int warnings_ = kWarnAll;
  int speed_ = 4;
  uint32_t frameColour_ = 0x00FF00;  // red in the low byte
  int tileMode_ = 0;

  TImage image_;
  TGrab grab_;
  std::string lastPath_;  // the file dialog's last choice
  TAnimation animation_;
  int selected_ = -1;
  plat::PixelMap16 selectedIcon_;

  int firstPicture_ = 0;
  int firstAnimation_ = 0;
  std::array<int, kStripSlots> slotMap_{};
  std::array<plat::PixelMap16, kStripSlots + 1> icons_;  // the strip's and one spare
  std::array<TStrip, kStripSlots> strips_;
  uint32_t lastStripStep_ = 0;

  bool redrawWhole_ = true, redrawGrab_ = true, redrawStrip_ = true;
  int16_t mouseX_ = -1, mouseY_ = -1;
  int edgeX_ = 0, edgeY_ = 0;
  bool buttonsRead_ = false;
  std::array<plat::PixelMap16, 6> buttons_;
  plat::PixelMap16 logo_;
  std::vector<std::pair<int, std::string>> statusLines_;

  std::string scriptFolder_ = ".\\";
};

}  // namespace tavlina
