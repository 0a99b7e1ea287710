// The speed test's start, window procedure, frame loop and the rate and traffic it reports.
#include "tools/velbench/speed_test.h"

#include <cstdio>

#include "core/targa.h"
#include "platform/clock.h"
#include "platform/dialogs/msgbox.h"
#include "platform/input.h"
#include "platform/pixels.h"
#include "platform/random.h"
#include "platform/raster/raster.h"
#include "platform/system.h"
#include "render/debug_draw.h"
#include "render/fog_map.h"
#include "render/image_routines.h"
#include "render/light.h"
#include "render/light_blend.h"
#include "render/light_grid.h"
#include "render/light_manager.h"
#include "render/sprite_cache.h"
#include "render/sprite_engine.h"

namespace velbench {

namespace {

// Measures how fast the scene renderer draws a fixed scene of tiles, one moving light and two
// sprites. Run makes the window, starts the board and the engine, then draws a frame whenever no
// message is waiting. Window messages reach the same object through the pointer stored with the
// window, and the destroy message ends the loop. Shutting down saves the texture counts before
// their owner goes, so that the results can be shown afterwards. The program also runs without a
// board, with no texture manager and no swap.
constexpr int kViewCentreX = kScreenWidth / 2;
constexpr int kViewCentreY = kScreenHeight / 2;
// The window: the 640 x 480 picture and 160 rows below it.
constexpr int kWindowHeight = kScreenHeight + 160;

// The fog revealed each frame (its last flag word is off, so nothing counts as fogged).
constexpr int kRevealRadius = 6;

// The test light: a green noise light over the whole view that sets the colour, its noise
// drifting along x with the light counter.
TNoiseLightInfo TestLight(int n) {
  TNoiseLightInfo light;
  light.radius = 1000;
  light.red = 0.0f;
  light.green = 1.0f;
  light.blue = 0.0f;
  light.lightOthers = 1;
  light.replace = 1;
  light.periodX = 200;
  light.periodY = 1;
  light.periodZ = 100;
  light.time = n;
  light.timePeriod = 40;
  // The drift is 10 units a frame: n = 3 gives 30. BuildScene passes a counter that rises by one
  // each frame.
  light.offsetX = 10 * n;
  return light;
}

// The two requests of the test sprite: position and the first word of their keys.
struct TTestRequest {
  int x, y, id;
};
constexpr TTestRequest kTestRequests[2] = {{300, 100, 4}, {101, 100, 6}};
constexpr int kTestRequestFlags = 96;
constexpr int kTestRequestKind = 2;

}  // namespace

void CutBookTiles(const std::vector<uint8_t>& bgr, int width, int is565, uint16_t* tiles) {
  const plat::PixelFormat format = is565 ? plat::PixelFormat::Rgb565 : plat::PixelFormat::Rgb555;
  for (int k = 0; k < kBookTiles; ++k) {
    const int i = k / kTileColumns, j = k % kTileColumns;
    uint16_t* tile = tiles + static_cast<size_t>(k) * kTilePixels;
    for (int y = 0; y < kTileSide; ++y)
      for (int x = 0; x < kTileSide; ++x) {
        // Tile 23 has i = 2 and j = 3, so it starts at pixel (192, 128); in a picture 640 wide
        // that is byte (128 * 640 + 192) * 3 = 246336. The real width is the row stride, so a
        // wider picture works too. The bytes are blue, green, red, hence p[2] first.
        const uint8_t* p =
            &bgr[(static_cast<size_t>(kTileSide * i + y) * width + kTileSide * j + x) * 3];
        tile[y * kTileSide + x] = plat::PackPixel(format, p[2], p[1], p[0]);
      }
  }
}

std::vector<uint16_t> TestSpritePixels() {
  std::vector<uint16_t> pixels(static_cast<size_t>(kTestSpriteSide) * kTestSpriteSide, 0);
  // Row 0 is coloured all through and row 339 has a single coloured pixel, which gives the
  // run-length encoder a different run on each row.
  for (int r = 0; r < kTestSpriteSide; ++r)
    for (int x = r; x < kTestSpriteSide; ++x)
      pixels[static_cast<size_t>(r) * kTestSpriteSide + x] = kTestSpriteColour;
  return pixels;
}

CSpeedTest::CSpeedTest() : startMs_(plat::TimeMs()) {}

CSpeedTest::~CSpeedTest() {
  if (plat::IsWindow(window_)) {
    // Clearing the pointer first makes MainWndProc pass the messages of the destruction to the
    // default procedure, not to an object that is going away. The window is usually gone by now,
    // hence the IsWindow test.
    plat::SetWindowData(window_, nullptr);
    plat::DestroyWindow(window_);
  }
  plat::raster::SetOutputWindow(nullptr);
  ShutdownRaster();
}

uint32_t CSpeedTest::RunTime() const { return plat::TimeMs() - startMs_; }

int CSpeedTest::Run(plat::ShowMode show) {
  SetUp();
  if (!CreateMainWindow(show)) return 1;
  plat::raster::SetOutputWindow(window_);
  if (InitRaster() != 0) {
    ShutdownRaster();
    plat::DestroyWindow(window_);
    return 1;
  }
  int exitCode = 0;
  while (!quit_) {
    plat::Message message;
    if (plat::PeekMessage(&message, nullptr, false)) {
      // A false answer is the quit message, whose wParam is the exit code. The loop may also end
      // through quit_ before that message is fetched; the code is then 0, the same value
      // HandleMessage posts.
      if (!plat::GetMessage(&message)) {
        exitCode = static_cast<int>(message.wParam);
        break;
      }
      plat::TranslateMessage(message);
      plat::DispatchMessage(message);
    } else {
      // Frames are drawn only when the queue is empty, so input goes ahead of drawing.
      BenchFrame();
    }
  }
  // Has to come before ShowResults, as it copies the upload and request counts out of the texture
  // manager.
  ShutdownRaster();
  ShowResults();
  return exitCode;
}

// Must run before InitRaster, which builds the engine with is565_.
void CSpeedTest::SetUp() {
  is565_ = 1;
  gPixelFormat565 = 1;
  gMmxFlag = plat::ProcessorHasMmx() ? 1 : 0;
  gViewCentreX = kViewCentreX;
  gViewCentreY = kViewCentreY;
}

bool CSpeedTest::CreateMainWindow(plat::ShowMode show) {
  // The class names the menu "MENU_1", which this program does not have: no menu bar.
  plat::WindowClass windowClass;
  windowClass.name = kClassName;
  windowClass.procedure = MainWndProc;
  windowClass.style = plat::kClassRedrawOnResize;
  windowClass.background = plat::Background::White;
  windowClass.menu = "MENU_1";
  plat::RegisterWindowClass(windowClass);
  // The last argument is this object; it comes back as the lParam of the create message, where
  // MainWndProc stores it.
  window_ = plat::CreateWindow(kClassName, kClassName, plat::kStyleOverlapped, 0, 0, kScreenWidth,
                               kWindowHeight, nullptr, this);
  if (!window_) return false;
  plat::ShowWindow(window_, show);
  plat::UpdateWindow(window_);
  return true;
}

int CSpeedTest::InitRaster() {
  namespace raster = plat::raster;
  // A fixed seed starts the random sequence at the same point in each run, before LoadBook draws
  // the tile values from it.
  plat::SeedRandom(kRandomSeed);
  raster::Init();
  // Set whether or not a board is found, because Shutdown is owed for Init alone.
  rasterStarted_ = true;
  raster::Hardware hardware;
  if (raster::QueryHardware(&hardware)) {
    raster::SelectBoard(0);
    if (raster::OpenWindow(nullptr, raster::kResolution640x480, 0, 0, 0, 2, 0)) {
      textures_ = std::make_unique<CTextureUpload>();
      // Widened to 64 bits before the multiplication, so a large unit count cannot overflow an
      // int.
      const int64_t bytes = int64_t{textures_->GetArena().Total()} * kUnitBytes;
      if (bytes < kSmallestTextureMemory) {
        // The arena needs one block of its last zone: the program runs as without a board.
        textures_.reset();
        char text[128];
        std::snprintf(text, sizeof text,
                      "Texture memory of %lld bytes is too small (at least %u are needed)",
                      static_cast<long long>(bytes), kSmallestTextureMemory);
        plat::ShowMessageBox(window_, text, "");
      } else {
        boardInUse_ = true;
        raster::TextureMipMapMode(0, 0, 0);
        raster::ColorCombine(3, 1, 0, 1, 0);
        raster::TextureCombine(0, 1, 0, 1, 0, 0, 0);
        raster::TextureFilterMode(0, 0, 0);
        raster::TextureClampMode(0, 1, 1);
      }
    }
  }
  // Without MMX the engine lights in white, with the light tables made for the flag.
  option_.textureManager = textures_.get();
  // The engine gets the address of option_, so the texture manager is entered there first; the
  // manager is told of the engine afterwards, as each needs the other.
  engine_ = std::make_unique<CSpriteEngine>(kScreenWidth, kScreenHeight, is565_, &option_);
  if (textures_) textures_->SetEngine(engine_.get());
  engine_->GetFogMap()->SetFogOn(0);
  if (LoadBook() != 0) {
    plat::ShowMessageBox(window_, kBookError, "");
    return 1;
  }
  std::vector<uint16_t> sprite = TestSpritePixels();
  testSprite_.reset(EncodeRleSprite(sprite.data(), kTestSpriteSide, kTestSpriteSide));
  return 0;
}

int CSpeedTest::LoadBook() {
  std::vector<uint8_t> bgr;
  int width = -1, height = -1;
  // A larger picture is accepted, but only its first 640 columns and 448 rows are used: 10 by 7
  // tiles of 64 pixels.
  if (LoadTarga(bgr, width, height, kBookName) != 0 || width < kBookWidth || height < kBookHeight)
    return 1;
  // The zeroes matter: the book fills tiles 0-69 only, while BuildScene also shows tiles 70-79 in
  // its bottom row.
  tiles_.assign(static_cast<size_t>(kTileCount) * kTilePixels, 0);
  CutBookTiles(bgr, width, is565_, tiles_.data());
  spareTile_.assign(kTilePixels, 0);
  for (int& value : tileValues_) value = plat::Random() & 1;
  return 0;
}

void CSpeedTest::DrawBenchFrame() {
  BuildScene();
  engine_->Update();
  DrawScene();
}

void CSpeedTest::BuildScene() {
  CFogMap* fog = engine_->GetFogMap();
  fog->Reveal(200, 200, 0, 0, kRevealRadius);
  fog->Reveal(400, 300, 0, 0, kRevealRadius);
  engine_->BeginFrame(0, 0);
  // Rounds up so that a partly visible row counts: 479 / 64 + 1 = 8 rows, or 512 pixels for a
  // height of 480.
  const int rows = (kScreenHeight - 1) / kTileSide + 1;
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < kTileColumns; ++j) {
      const int k = kTileColumns * i + j;
      engine_->SetTile(GetTile(k % (kTileColumns * rows)), nullptr, nullptr, 1, 0, tileValues_[k],
                       1);
    }
  // One more than the tiles in each direction: 9 * 11 = 99 cells for 8 rows of 10 tiles.
  for (int n = 0; n < (rows + 1) * (kTileColumns + 1); ++n) engine_->GetLightGrid()->PushCell(0.0f);
  // Holds from the start until the first press of the minus key; the mode is only ever lowered, so
  // these calls do not resume.
  if (testMode_ == 1) {
    engine_->GetSpriteCache()->SetRefreshPeriod(0);
    engine_->GetTileRenderer()->SetRefreshPeriod(0, 0);
  }
  engine_->GetLightManager()->AddNoiseLight(TestLight(lightCounter_++));
  for (const TTestRequest& test : kTestRequests) {
    // The ids differ, so the two requests have separate keys although they share one image.
    const TSpriteKey key{test.id, 0, 0, 0};
    TSpriteRequest request;
    request.image = testSprite_.get();
    request.x = test.x;
    request.y = test.y;
    request.key = &key;
    request.flags = kTestRequestFlags;
    request.boxKind = kTestRequestKind;
    engine_->GetSpriteCache()->AddRequest(request, TLightBox{});
  }
}

void CSpeedTest::DrawScene() {
  if (textures_) textures_->BeginFrame();
  // The software drawing skips the null buffer; the tiles go through the board.
  engine_->Draw(nullptr, 0);
  engine_->DrawOverlay(nullptr, 0);
  if (textures_) textures_->EndFrame();
}

void CSpeedTest::BenchFrame() {
  hitTest_.SetFromTestMode(secondTestMode_);
  DrawBenchFrame();
  if (boardInUse_) plat::raster::BufferSwap(1);
  if (++rateFrames_ == kRateFrames) {
    const uint32_t now = RunTime();
    // Twenty frames in 500 ms give 20 / 0.5 = 40. The first rate also covers the set-up, since
    // lastTime_ starts at 0 and RunTime counts from construction.
    const double rate = kRateFrames / ((now - lastTime_) * 0.001);
    char text[100];
    std::snprintf(text, sizeof text, "%f FPS", rate);
    // Each group of 20 frames replaces the text, so the rate shown at the end is that of the last
    // full group; a run of fewer frames leaves it empty.
    rateText_ = text;
    lastTime_ = now;
    rateFrames_ = 0;
  }
}

// Can be called again, as the destructor does after Run: with textures_ null the saved counts
// stay, and rasterStarted_ prevents a second Shutdown. The engine goes before the texture manager
// it was given, and both go before the board.
void CSpeedTest::ShutdownRaster() {
  if (textures_) {
    uploads_ = textures_->GetUploads();
    requests_ = textures_->GetRequests();
  }
  engine_.reset();
  textures_.reset();
  option_.textureManager = nullptr;
  if (rasterStarted_) plat::raster::Shutdown();
  rasterStarted_ = false;
  boardInUse_ = false;
}

void CSpeedTest::ShowResults() {
  plat::ShowMessageBox(nullptr, rateText_, "");
  char text[100];
  std::snprintf(text, sizeof text, "%d uploads, %d requests", uploads_, requests_);
  plat::ShowMessageBox(nullptr, text, "");
}

plat::LResult CSpeedTest::HandleMessage(plat::Window window, uint32_t message, plat::WParam wParam,
                                        plat::LParam lParam) {
  switch (message) {
    case plat::kMsgDestroy:
      plat::PostQuitMessage(0);
      // Ends the loop in Run as soon as this message has been handled.
      quit_ = true;
      return 0;
    case plat::kMsgPaint: {
      plat::PaintInfo paint;
      // Nothing is drawn here, but the pair marks the window as painted; a paint request left
      // standing would keep the queue busy and hold back the frames.
      plat::BeginPaint(window, &paint);
      plat::EndPaint(window, paint);
      break;
    }
    case plat::kMsgKeyDown:
      if (wParam == plat::kVkSpace) {
        spaceFlag_ = !spaceFlag_;
      } else if (wParam == plat::kVkAdd) {
        // The engine is missing before InitRaster makes it and after ShutdownRaster, while
        // messages can still arrive.
        if (engine_) engine_->SetAmbient(0, 1.0f, 0.0f, 0.0f);
      } else if (wParam == plat::kVkSubtract) {
        --testMode_;
      }
      return 0;
    case plat::kMsgMouseMove:
    case plat::kMsgLButtonUp:
    case plat::kMsgRButtonUp:
      if (wParam & plat::kMkShift) {
        // With shift held at (400, 100) the offsets are 400 - 320 = 80 and 240 - 100 = 140; y is
        // turned round so that up is positive.
        offsetX_ = static_cast<float>(plat::LowWord(lParam) - kViewCentreX);
        offsetY_ = static_cast<float>(kViewCentreY - plat::HighWord(lParam));
      }
      break;
    default:
      break;
  }
  return plat::DefaultWindowProc(window, message, wParam, lParam);
}

plat::LResult MainWndProc(plat::Window window, uint32_t message, plat::WParam wParam,
                          plat::LParam lParam) {
  if (message == plat::kMsgCreate) plat::SetWindowData(window, reinterpret_cast<void*>(lParam));
  auto* test = static_cast<CSpeedTest*>(plat::WindowData(window));
  // Messages that come before the create message, or after the destructor has cleared the pointer,
  // find no object and get the default handling.
  if (!test) return plat::DefaultWindowProc(window, message, wParam, lParam);
  return test->HandleMessage(window, message, wParam, lParam);
}

}  // namespace velbench
