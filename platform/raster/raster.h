// The software stand-in for a 3-D board: texture memory as a byte array, lit and textured
// triangles into a 640 x 480 RGB565 back buffer, two colour buffers and their swap.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace plat::raster {

// The one resolution there is (the board's code for 640 x 480) and the buffer's size.
constexpr int kResolution640x480 = 7;
constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Texture descriptions: levels of detail (0 for 256 texels a side, 2 for 64), the aspect
// ratio code of a square texture and the format code of RGB565 texels.
constexpr int kLod64 = 2;
constexpr int kAspect1x1 = 3;
constexpr int kFormatRgb565 = 10;
constexpr int kMipMapBoth = 3;  // even and odd levels
// A 64 x 64 RGB565 level, the only texture the stand-in takes.
constexpr int kTextureSide = 64;
constexpr uint32_t kTextureBytes = kTextureSide * kTextureSide * 2;

// The board the query reports: the setting RYN_RASTER unset (or any value but "none") gives
// one board with 2 MB of texture memory at addresses 0 to 2 MB; "none" gives no board.
struct Board {
  bool present = true;
  uint32_t lowestAddress = 0;
  uint32_t memoryBytes = 2u << 20;
};

// What the query fills in.
struct Hardware {
  int boards = 0;
  uint32_t textureBytes = 0;
};

struct TextureInfo {
  int smallLod = kLod64;
  int largeLod = kLod64;
  int aspectRatio = kAspect1x1;
  int format = kFormatRgb565;
  const void* data = nullptr;  // the level's texels, rows top first
};

// Per texture unit: s and t (0 to 256 over a 64-texel level) and 1 / w.
struct TmuVertex {
  float sow = 0.0f, tow = 0.0f, oow = 1.0f;
};
// A vertex as the board takes it: screen position, depth, colour (0 to 255), its alpha,
// 1 / w, and two texture units. The stand-in uses x, y, r, g, b and unit 0's s and t.
struct Vertex {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  float r = 0.0f, g = 0.0f, b = 0.0f;
  float ooz = 0.0f, a = 0.0f, oow = 1.0f;
  std::array<TmuVertex, 2> tmu{};
};
static_assert(sizeof(Vertex) == 60, "the board's vertex record");

// The board's calls, with their arguments and meaning. Main thread only.
// The stand-in draws by the one combine the speed test sets (the texel times the iterated
// colour, point sampled, clamped in s and t); the mode calls are recorded and change nothing.
void Init();
// False and no board when there is none.
bool QueryHardware(Hardware* hardware);
void SelectBoard(int board);
// Opens the board's output: 640 x 480, two colour buffers. A null window takes the output
// window (SetOutputWindow). False for any other resolution.
bool OpenWindow(Window window, int resolution, int refreshRate, int colourFormat, int origin,
                int colourBuffers, int auxBuffers);
// The range of texture addresses: the lowest, and the one just past the memory.
uint32_t TextureMinAddress(int tmu);
uint32_t TextureMaxAddress(int tmu);
void TextureMipMapMode(int tmu, int mode, int lodBlend);
void ColorCombine(int function, int factor, int local, int other, int invert);
void TextureCombine(int tmu, int rgbFunction, int rgbFactor, int alphaFunction, int alphaFactor,
                    int rgbInvert, int alphaInvert);
void TextureFilterMode(int tmu, int minFilter, int magFilter);
void TextureClampMode(int tmu, int sClamp, int tClamp);
// Copies a 64 x 64 RGB565 level into texture memory at the address. A level of another kind,
// without texels or not wholly inside the memory is refused (nothing copied, not counted).
void DownloadMipMap(int tmu, uint32_t address, int evenOdd, const TextureInfo& info);
// Selects the texture at the address for the next triangles; one not wholly inside the
// memory selects none, and triangles then draw nothing.
void TextureSource(int tmu, uint32_t address, int evenOdd, const TextureInfo& info);
// One triangle into the back buffer (either winding). Colour and s, t are interpolated at
// pixel centres in 16.16 fixed point, the colour rounded to a whole level (0-255); the texel
// is (floor(s / 4), floor(t / 4)) clamped to 0-63; each of its channels, widened as
// ExpandPixel does, is multiplied by the level / 255 and rounded (half up), then packed as
// PackPixel does. No depth, no blending. Vertices snap to 1/16 pixel; clipped to 640 x 480; a
// top-left fill rule, so triangles that share an edge cover each pixel once.
void DrawTriangle(const Vertex& a, const Vertex& b, const Vertex& c);
// The back buffer becomes the front one and is shown in the top 640 x 480 of the output
// window's client. An interval above 0 waits for the display as RYN_FRAME_CAP asks (0: no
// wait).
void BufferSwap(int interval);
void Shutdown();

// The stand-in's own set-up, for the program and its tests.
// The window whose client shows the front buffer (null: none).
void SetOutputWindow(Window window);
// Tests: the board the query reports, in place of RYN_RASTER's.
void SetBoard(const Board& board);

struct Counters {
  int64_t triangles = 0;
  int64_t pixels = 0;  // written into the back buffer
  int64_t downloads = 0;
  int64_t bytes = 0;  // downloaded
};
Counters GetCounters();
void ResetCounters();

// The recording of calls: each with its arguments in order (texture calls: unit, address,
// even-odd, small and large level, aspect, format; the texels in `data`).
enum class Op {
  Init, QueryHardware, SelectBoard, OpenWindow, TextureMinAddress, TextureMaxAddress,
  TextureMipMapMode, ColorCombine, TextureCombine, TextureFilterMode, TextureClampMode,
  DownloadMipMap, TextureSource, DrawTriangle, BufferSwap, Shutdown,
};
struct Call {
  Op op = Op::Init;
  std::vector<int64_t> args;
  std::array<Vertex, 3> vertices{};  // DrawTriangle
  const void* data = nullptr;
};
// Off at start; turning it on starts an empty record.
void SetRecording(bool on);
const std::vector<Call>& RecordedCalls();

// The colour buffers (640 x 480 RGB565, rows packed) and texture memory; null before
// OpenWindow and Init.
const uint16_t* BackBuffer();
const uint16_t* FrontBuffer();
const uint8_t* TextureMemory();

// Tests: back to the state at start (the setting's board, no window, nothing recorded).
void Reset();

}  // namespace plat::raster
