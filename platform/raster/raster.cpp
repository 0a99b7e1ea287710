// The software 3-D board: its state, the texture memory, the triangle rasteriser and the swap
// that shows the front buffer in the output window.
#include "platform/raster/raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "platform/frame.h"
#include "platform/internal.h"
#include "platform/pixels.h"
#include "platform/system.h"
#include "platform/window.h"

namespace plat::raster {

namespace {

constexpr int kSubpixels = 16;  // vertex positions snap to 1/16 pixel
constexpr int kFixedShift = 16;
constexpr double kFixedOne = 65536.0;
// Positions beyond this many pixels from the origin are taken as this far (no overflow).
constexpr double kFarthest = 1 << 20;

struct TState {
  std::optional<Board> board;  // tests' board; none: the setting's
  bool initialised = false;
  bool open = false;
  Window window = nullptr;  // given to OpenWindow
  Window output = nullptr;  // SetOutputWindow
  uint32_t lowest = 0;
  std::vector<uint8_t> memory;
  std::vector<uint16_t> buffers[2];
  int front = 0;
  int64_t source = -1;  // offset of the selected texture in memory; -1 none
  Counters counters;
  bool recording = false;
  std::vector<Call> calls;
  FramePacer pacer;
};

TState& State() {
  static TState state;
  return state;
}

Board CurrentBoard() {
  TState& s = State();
  if (s.board) return *s.board;
  Board board;
  std::optional<std::string> setting = GetSetting("RYN_RASTER");
  if (setting && *setting == "none") board.present = false;
  return board;
}

void Record(Op op, std::vector<int64_t> args, const void* data = nullptr) {
  TState& s = State();
  if (!s.recording) return;
  Call call;
  call.op = op;
  call.args = std::move(args);
  call.data = data;
  s.calls.push_back(std::move(call));
}

std::vector<int64_t> TextureArgs(int tmu, uint32_t address, int evenOdd, const TextureInfo& info) {
  return {tmu, address, evenOdd, info.smallLod, info.largeLod, info.aspectRatio, info.format};
}

// The offset in memory of a 64 x 64 level at the address, or -1 when it is not wholly inside.
int64_t LevelOffset(uint32_t address) {
  const TState& s = State();
  if (s.memory.empty() || address < s.lowest) return -1;
  const uint64_t offset = address - s.lowest;
  if (offset + kTextureBytes > s.memory.size()) return -1;
  return static_cast<int64_t>(offset);
}

int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// An edge function over subpixel positions, E = a X + b Y + c, positive inside; a pixel
// centre on the edge is inside only for a top or a left edge (bias 0, else -1).
struct TEdge {
  int64_t a, b, c, bias;
};

TEdge MakeEdge(int64_t xi, int64_t yi, int64_t xj, int64_t yj) {
  TEdge e;
  e.a = yi - yj;
  e.b = xj - xi;
  e.c = -e.b * yi - e.a * xi;
  const bool top = yj == yi && xj > xi;
  const bool left = yj < yi;
  e.bias = top || left ? 0 : -1;
  return e;
}

// Narrows [first, last] to the pixels px of the row whose centres the edge keeps, where the
// edge's value at pixel px is 16 a px + k.
// n / d rounded up and down (d > 0), through a floating-point quotient set right by integer
// checks: exact, and cheaper than a 64-bit division per row.
int64_t CeilQuotient(int64_t n, int64_t d) {
  int64_t q = static_cast<int64_t>(static_cast<double>(n) / static_cast<double>(d));
  while (q * d < n) ++q;
  while ((q - 1) * d >= n) --q;
  return q;
}
int64_t FloorQuotient(int64_t n, int64_t d) {
  int64_t q = static_cast<int64_t>(static_cast<double>(n) / static_cast<double>(d));
  while (q * d > n) --q;
  while ((q + 1) * d <= n) ++q;
  return q;
}

void ClipSpan(const TEdge& e, int64_t k, int64_t& first, int64_t& last) {
  const int64_t step = e.a * kSubpixels;
  if (step > 0)
    first = std::max(first, CeilQuotient(-k, step));
  else if (step < 0)
    last = std::min(last, FloorQuotient(k, -step));
  else if (k < 0)
    last = first - 1;
}

// One interpolated value: per-pixel gradients and the value at a position, in pixels.
struct TPlane {
  double at0, dx, dy, x0, y0;
  double At(double x, double y) const { return at0 + dx * (x - x0) + dy * (y - y0); }
};

int64_t ToFixed(double v) {
  v = std::clamp(v, -1e12, 1e12);
  return std::llround(v * kFixedOne);
}

// The combine rule as tables of packed bits, by a whole colour level (0-255) and a texel's
// channel (5 or 6 bits): the channel widened as ExpandPixel does, times level / 255 rounded
// half up, cut to the channel's bits as PackPixel does. A level's entries lie together.
struct TCombineTables {
  uint16_t red[256][32], green[256][64], blue[256][32];
  TCombineTables() {
    for (int level = 0; level < 256; ++level) {
      auto times = [level](int wide) { return (2 * wide * level + 255) / 510; };
      for (int c = 0; c < 32; ++c) {
        const int wide = (c << 3) | (c >> 2);
        red[level][c] = PackPixel(PixelFormat::Rgb565, times(wide), 0, 0);
        blue[level][c] = PackPixel(PixelFormat::Rgb565, 0, 0, times(wide));
      }
      for (int c = 0; c < 64; ++c)
        green[level][c] = PackPixel(PixelFormat::Rgb565, 0, times((c << 2) | (c >> 4)), 0);
    }
  }
};
const TCombineTables& CombineTables() {
  static const TCombineTables tables;
  return tables;
}

// A 16.16 colour rounded to a whole level, 0-255.
inline int Level(int64_t colour) {
  return static_cast<int>(std::clamp<int64_t>((colour + (1 << (kFixedShift - 1))) >> kFixedShift, 0, 255));
}

void Rasterise(const Vertex& va, const Vertex& vb, const Vertex& vc) {
  TState& s = State();
  const Vertex* v[3] = {&va, &vb, &vc};
  int64_t X[3], Y[3];
  for (int i = 0; i < 3; ++i) {
    if (!std::isfinite(v[i]->x) || !std::isfinite(v[i]->y)) return;
    X[i] = std::llround(std::clamp<double>(v[i]->x, -kFarthest, kFarthest) * kSubpixels);
    Y[i] = std::llround(std::clamp<double>(v[i]->y, -kFarthest, kFarthest) * kSubpixels);
  }
  int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
  if (area == 0) return;
  if (area < 0) {
    std::swap(v[1], v[2]);
    std::swap(X[1], X[2]);
    std::swap(Y[1], Y[2]);
    area = -area;
  }
  const TEdge edges[3] = {MakeEdge(X[1], Y[1], X[2], Y[2]), MakeEdge(X[2], Y[2], X[0], Y[0]),
                          MakeEdge(X[0], Y[0], X[1], Y[1])};

  // Colour and texture planes over pixel positions.
  const double px[3] = {X[0] / double(kSubpixels), X[1] / double(kSubpixels), X[2] / double(kSubpixels)};
  const double py[3] = {Y[0] / double(kSubpixels), Y[1] / double(kSubpixels), Y[2] / double(kSubpixels)};
  const double pixelArea = (px[1] - px[0]) * (py[2] - py[0]) - (py[1] - py[0]) * (px[2] - px[0]);
  // Red, green, blue, s and t at the three vertices.
  double attributes[5][3];
  for (int i = 0; i < 3; ++i) {
    attributes[0][i] = v[i]->r;
    attributes[1][i] = v[i]->g;
    attributes[2][i] = v[i]->b;
    attributes[3][i] = v[i]->tmu[0].sow;
    attributes[4][i] = v[i]->tmu[0].tow;
  }
  TPlane planes[5];
  for (int k = 0; k < 5; ++k) {
    const double* a = attributes[k];
    planes[k] = TPlane{a[0],
                       ((a[1] - a[0]) * (py[2] - py[0]) - (a[2] - a[0]) * (py[1] - py[0])) / pixelArea,
                       ((a[2] - a[0]) * (px[1] - px[0]) - (a[1] - a[0]) * (px[2] - px[0])) / pixelArea,
                       px[0], py[0]};
  }
  const int64_t minY = std::min({Y[0], Y[1], Y[2]}), maxY = std::max({Y[0], Y[1], Y[2]});
  const int64_t firstRow = std::max<int64_t>(0, FloorDiv(minY, kSubpixels));
  const int64_t lastRow = std::min<int64_t>(kHeight - 1, FloorDiv(maxY, kSubpixels));
  const int64_t firstColumn =
      std::clamp<int64_t>(FloorDiv(std::min({X[0], X[1], X[2]}), kSubpixels), 0, kWidth - 1);
  // Red, green, blue, s and t: their steps along a row and down a column, and their values at
  // the centre of the first pixel of the triangle's first row and column.
  int64_t across[5], down[5], rowStart[5];
  for (int k = 0; k < 5; ++k) {
    across[k] = ToFixed(planes[k].dx);
    down[k] = ToFixed(planes[k].dy);
    rowStart[k] = ToFixed(planes[k].At(firstColumn + 0.5, firstRow + 0.5));
  }
  const uint8_t* texture = s.memory.data() + s.source;
  const TCombineTables& tables = CombineTables();
  uint16_t* back = s.buffers[1 - s.front].data();
  for (int64_t row = firstRow; row <= lastRow; ++row) {
    const int64_t centreY = row * kSubpixels + kSubpixels / 2;
    int64_t first = 0, last = kWidth - 1;
    for (const TEdge& e : edges)
      ClipSpan(e, e.a * (kSubpixels / 2) + e.b * centreY + e.c + e.bias, first, last);
    const int64_t offset = first - firstColumn;
    int64_t r = rowStart[0] + across[0] * offset, g = rowStart[1] + across[1] * offset,
            b = rowStart[2] + across[2] * offset, sf = rowStart[3] + across[3] * offset,
            tf = rowStart[4] + across[4] * offset;
    for (int k = 0; k < 5; ++k) rowStart[k] += down[k];
    if (first > last) continue;
    const int64_t dr = across[0], dg = across[1], db = across[2], ds = across[3], dt = across[4];
    uint16_t* out = back + row * kWidth;
    for (int64_t x = first; x <= last; ++x) {
      const int u = static_cast<int>(std::clamp<int64_t>(sf >> (kFixedShift + 2), 0, 63));
      const int v = static_cast<int>(std::clamp<int64_t>(tf >> (kFixedShift + 2), 0, 63));
      const uint8_t* at = texture + 2 * (v * kTextureSide + u);
      const int texel = at[0] | (at[1] << 8);
      out[x] = static_cast<uint16_t>(tables.red[Level(r)][texel >> 11] |
                                     tables.green[Level(g)][(texel >> 5) & 63] |
                                     tables.blue[Level(b)][texel & 31]);
      r += dr;
      g += dg;
      b += db;
      sf += ds;
      tf += dt;
    }
    s.counters.pixels += last - first + 1;
  }
}

Window ShownWindow() {
  const TState& s = State();
  return s.window ? s.window : s.output;
}

void ShowFront() {
  TState& s = State();
  Window window = ShownWindow();
  if (!IsWindow(window)) return;
  PixelView view = WindowSurface(window);
  const int columns = std::min(kWidth, view.width), rows = std::min(kHeight, view.height);
  if (columns <= 0 || rows <= 0) return;
  ConvertTo32(s.buffers[s.front].data(), kWidth * 2, PixelFormat::Rgb565, view.pixels, view.pitch,
              columns, rows);
  UpdateWindowSurface(window);
}

void PaceToDisplay() {
  std::shared_ptr<FrameSlot> frames;
  {
    std::lock_guard<std::mutex> guard(WindowLock());
    Window window = ShownWindow();
    if (window && IsLiveLocked(window)) frames = window->frames;
  }
  if (frames) State().pacer.Pace(*frames);
}

}  // namespace

void Init() {
  Record(Op::Init, {});
  TState& s = State();
  Board board = CurrentBoard();
  s.initialised = true;
  s.open = false;
  s.source = -1;
  s.lowest = board.lowestAddress;
  s.memory.assign(board.present ? board.memoryBytes : 0, 0);
}

bool QueryHardware(Hardware* hardware) {
  Record(Op::QueryHardware, {});
  Board board = CurrentBoard();
  if (hardware) {
    hardware->boards = board.present ? 1 : 0;
    hardware->textureBytes = board.present ? board.memoryBytes : 0;
  }
  return board.present;
}

void SelectBoard(int board) { Record(Op::SelectBoard, {board}); }

bool OpenWindow(Window window, int resolution, int refreshRate, int colourFormat, int origin,
                int colourBuffers, int auxBuffers) {
  Record(Op::OpenWindow, {window ? 1 : 0, resolution, refreshRate, colourFormat, origin,
                          colourBuffers, auxBuffers});
  TState& s = State();
  if (!s.initialised || !CurrentBoard().present || resolution != kResolution640x480) return false;
  s.window = window;
  for (auto& buffer : s.buffers) buffer.assign(static_cast<size_t>(kWidth) * kHeight, 0);
  s.front = 0;
  s.open = true;
  WindowDriver& driver = ActiveWindowDriver();
  const int refresh = driver.RefreshRate();
  s.pacer.Configure(refresh, FrameCapFrom(GetNumberSetting("RYN_FRAME_CAP"), refresh),
                    driver.TakesFrames());
  return true;
}

uint32_t TextureMinAddress(int tmu) {
  Record(Op::TextureMinAddress, {tmu});
  const TState& s = State();
  return s.memory.empty() ? 0 : s.lowest;
}

uint32_t TextureMaxAddress(int tmu) {
  Record(Op::TextureMaxAddress, {tmu});
  const TState& s = State();
  return s.memory.empty() ? 0 : s.lowest + static_cast<uint32_t>(s.memory.size());
}

void TextureMipMapMode(int tmu, int mode, int lodBlend) {
  Record(Op::TextureMipMapMode, {tmu, mode, lodBlend});
}

void ColorCombine(int function, int factor, int local, int other, int invert) {
  Record(Op::ColorCombine, {function, factor, local, other, invert});
}

void TextureCombine(int tmu, int rgbFunction, int rgbFactor, int alphaFunction, int alphaFactor,
                    int rgbInvert, int alphaInvert) {
  Record(Op::TextureCombine,
         {tmu, rgbFunction, rgbFactor, alphaFunction, alphaFactor, rgbInvert, alphaInvert});
}

void TextureFilterMode(int tmu, int minFilter, int magFilter) {
  Record(Op::TextureFilterMode, {tmu, minFilter, magFilter});
}

void TextureClampMode(int tmu, int sClamp, int tClamp) {
  Record(Op::TextureClampMode, {tmu, sClamp, tClamp});
}

void DownloadMipMap(int tmu, uint32_t address, int evenOdd, const TextureInfo& info) {
  Record(Op::DownloadMipMap, TextureArgs(tmu, address, evenOdd, info), info.data);
  TState& s = State();
  const int64_t offset = LevelOffset(address);
  if (offset < 0 || !info.data || info.smallLod != kLod64 || info.largeLod != kLod64 ||
      info.aspectRatio != kAspect1x1 || info.format != kFormatRgb565)
    return;
  std::memcpy(s.memory.data() + offset, info.data, kTextureBytes);
  ++s.counters.downloads;
  s.counters.bytes += kTextureBytes;
}

void TextureSource(int tmu, uint32_t address, int evenOdd, const TextureInfo& info) {
  Record(Op::TextureSource, TextureArgs(tmu, address, evenOdd, info), info.data);
  State().source = LevelOffset(address);
}

void DrawTriangle(const Vertex& a, const Vertex& b, const Vertex& c) {
  TState& s = State();
  if (s.recording) {
    Record(Op::DrawTriangle, {});
    s.calls.back().vertices = {a, b, c};
  }
  ++s.counters.triangles;
  if (s.open && s.source >= 0) Rasterise(a, b, c);
}

void BufferSwap(int interval) {
  Record(Op::BufferSwap, {interval});
  TState& s = State();
  if (!s.open) return;
  s.front = 1 - s.front;
  ShowFront();
  if (interval > 0) PaceToDisplay();
}

void Shutdown() {
  Record(Op::Shutdown, {});
  TState& s = State();
  s.initialised = false;
  s.open = false;
  s.window = nullptr;
}

void SetOutputWindow(Window window) { State().output = window; }
void SetBoard(const Board& board) { State().board = board; }

Counters GetCounters() { return State().counters; }
void ResetCounters() { State().counters = Counters{}; }

void SetRecording(bool on) {
  State().recording = on;
  State().calls.clear();
}

const std::vector<Call>& RecordedCalls() { return State().calls; }

const uint16_t* BackBuffer() {
  const TState& s = State();
  return s.buffers[1 - s.front].empty() ? nullptr : s.buffers[1 - s.front].data();
}

const uint16_t* FrontBuffer() {
  const TState& s = State();
  return s.buffers[s.front].empty() ? nullptr : s.buffers[s.front].data();
}

const uint8_t* TextureMemory() {
  const TState& s = State();
  return s.memory.empty() ? nullptr : s.memory.data();
}

void Reset() { State() = TState{}; }

}  // namespace plat::raster
