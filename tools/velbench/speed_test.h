// The renderer speed test: its window, the board's set-up, the tiles cut from "book.tga", the
// frame loop over the game's scene renderer and the frame rate it reports at the end.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/messages.h"
#include "platform/types.h"
#include "platform/window.h"
#include "render/rle_sprite.h"
#include "render/tile_renderer.h"
#include "tools/velbench/hit_test.h"
#include "tools/velbench/texture_upload.h"

class CSpriteEngine;

namespace velbench {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kTileColumns = 10;
constexpr int kTileCount = 200;  // tile images; the first 70 come from the book
constexpr int kBookTiles = 70;
constexpr int kBookWidth = 640;   // the columns of the book that are cut
constexpr int kBookHeight = 448;  // the rows the book needs at least
constexpr int kTestSpriteSide = 340;
constexpr uint16_t kTestSpriteColour = 0x0031;
constexpr uint32_t kRandomSeed = 3295208264u;
constexpr int kRateFrames = 20;  // frames a rate is taken over

constexpr const char* kClassName = "Velbench 1";
constexpr const char* kBookName = "book.tga";
constexpr const char* kBookError =
    "Cannot read book.tga (a 24-bit picture of at least 640 x 448 is needed)";

// Tiles 0-69 of the book's rows (blue, green, red bytes, `width` pixels a row, at least 640 x
// 448): tile 10 i + j is the 64 x 64 block at (64 j, 64 i), in RGB565 (RGB555 when is565 is
// 0). `tiles` holds kBookTiles tiles of kTilePixels.
void CutBookTiles(const std::vector<uint8_t>& bgr, int width, int is565, uint16_t* tiles);
// The 340 x 340 test sprite's pixels: row r has r transparent pixels, then 0x0031.
std::vector<uint16_t> TestSpritePixels();

class CSpeedTest {
 public:
  CSpeedTest();
  ~CSpeedTest();
  CSpeedTest(const CSpeedTest&) = delete;
  CSpeedTest& operator=(const CSpeedTest&) = delete;

  // The whole run: set-up, frames until the window is closed, the two boxes. -> the exit
  // code (0; 1 when the window or the book cannot be had).
  int Run(plat::ShowMode show);

  // The steps of the run, in order.
  // The flags: RGB565, the processor's MMX test, the view centre.
  void SetUp();
  // The window class "Velbench 1" and its window, shown; false when it cannot be made.
  bool CreateMainWindow(plat::ShowMode show);
  // The board (when there is one with enough memory), the scene renderer, the tiles and the
  // test sprite. -> 0, or 1 after the box saying that the book cannot be read.
  int InitRaster();
  // One frame of the scene renderer over the tiles: the scene built, the engine's update (tiles
  // lit, then sprites), the scene drawn.
  void DrawBenchFrame();
  // The fog, the tiles, the light grid, the refresh periods, the noise light and the two
  // requests of the test sprite.
  void BuildScene();
  // The tiles drawn through the board between the texture manager's begin and end of a frame.
  void DrawScene();
  // A frame, the swap and, every 20 frames, the rate.
  void BenchFrame();
  // The scene renderer and the texture manager go, then the board is shut down.
  void ShutdownRaster();
  // The rate, then the texture traffic, each in a box with an empty caption.
  void ShowResults();

  plat::LResult HandleMessage(plat::Window window, uint32_t message, plat::WParam wParam,
                              plat::LParam lParam);

  plat::Window GetWindow() const { return window_; }
  bool QuitRequested() const { return quit_; }
  CSpriteEngine* GetEngine() const { return engine_.get(); }
  CTextureUpload* GetTextures() const { return textures_.get(); }
  const uint16_t* GetTile(int k) const { return &tiles_[static_cast<size_t>(k) * kTilePixels]; }
  int GetTileValue(int k) const { return tileValues_[k]; }
  const TRleSprite* GetTestSprite() const { return testSprite_.get(); }
  const std::string& GetRateText() const { return rateText_; }
  int GetTestMode() const { return testMode_; }
  int GetSpaceFlag() const { return spaceFlag_; }
  float GetOffsetX() const { return offsetX_; }
  float GetOffsetY() const { return offsetY_; }
  const CHitTest& GetHitTest() const { return hitTest_; }
  int GetUploads() const { return uploads_; }
  int GetRequests() const { return requests_; }

 private:
  int LoadBook();
  uint32_t RunTime() const;

  uint32_t startMs_;
  int is565_ = 1;
  plat::Window window_ = nullptr;
  bool quit_ = false;
  bool rasterStarted_ = false;  // Init was called: Shutdown is due
  bool boardInUse_ = false;     // a board with enough memory was set up
  std::unique_ptr<CTextureUpload> textures_;
  TTileOption option_;
  std::unique_ptr<CSpriteEngine> engine_;
  std::vector<uint16_t> tiles_;
  std::vector<uint16_t> spareTile_;  // allocated with the tiles, read by nothing
  std::array<int, kTileCount> tileValues_{};
  TRleSpritePtr testSprite_;
  float offsetX_ = 0.0f, offsetY_ = 0.0f;  // the mouse from the view centre
  int lightCounter_ = 0;
  int testMode_ = 1;
  int secondTestMode_ = 3;
  int spaceFlag_ = 1;
  CHitTest hitTest_;
  int rateFrames_ = 0;
  uint32_t lastTime_ = 0;
  std::string rateText_;
  int uploads_ = 0;
  int requests_ = 0;
};

// The window procedure of "Velbench 1": hands each message to the window's speed test.
plat::LResult MainWndProc(plat::Window window, uint32_t message, plat::WParam wParam,
                          plat::LParam lParam);

}  // namespace velbench
