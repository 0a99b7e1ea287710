// The artists' folders of screen grabs for the console builder and the first editor: the build
// script's example with its five grabs, the same as composite pairs, the older script form, and
// the first editor's animation pair.
#include <string>

#include "core/little_endian.h"
#include "sample/sample_art.h"
#include "tools/lists/list_formats.h"

namespace sample {

// The build script's example: two animations of the knight, walking and standing.
const char kBuildScriptExample[] =
    "# knight, walking and standing\n"
    "100 80 227 207 grab rectangle\n"
    "5\n"
    "0 0 48 96 * - - walk1.tga\n"
    "40 0 48 96 - * - walk2.tga\n"
    "80 0 48 96 - - - walk3.tga\n"
    "0 0 50 98 * - * stand1.tga\n"
    "2 2 50 98 - - - stand2.tga\n"
    "# feet\n"
    "24 90\n"
    "40 32 32\n";

namespace {

// The same grabs in the older form: no flag characters, a "*" before a name starts an
// animation, and no remarks.
const char kOlderScript[] =
    "# knight, walking and standing (older form)\n"
    "100 80 227 207\n"
    "5\n"
    "0 0 48 96 *walk1.tga\n"
    "40 0 48 96 walk2.tga\n"
    "80 0 48 96 walk3.tga\n"
    "0 0 50 98 *stand1.tga\n"
    "2 2 50 98 stand2.tga\n"
    "24 90\n"
    "40 32 32\n";

// One grab of the example: the knight in its pose with its feet at the bottom of the entry's
// rectangle, which lies at (100 + x, 80 + y) and is w x h; black everywhere else.
struct TGrabShot {
  const char* name;
  int pose;
  int x, y, w, h;
};
const TGrabShot kShots[] = {
    {"walk1", 0, 0, 0, 48, 96},  {"walk2", 2, 40, 0, 48, 96},  {"walk3", 4, 80, 0, 48, 96},
    {"stand1", 16, 0, 0, 50, 98}, {"stand2", 18, 2, 2, 50, 98},
};

TCanvas Shot(const TGrabShot& shot) {
  TCanvas grab(640, 480);
  TCanvas knight = DrawKnight(shot.pose);
  const int left = 100 + shot.x + (shot.w - kKnightWidth) / 2;
  const int top = 80 + shot.y + shot.h - kKnightHeight;
  for (int y = 0; y < knight.Height(); ++y) {
    for (int x = 0; x < knight.Width(); ++x) grab.Plot(left + x, top + y, knight.At(x, y));
  }
  return grab;
}

// The alpha half of a composite grab: the drawing's coverage as a grey, opaque everywhere.
TCanvas Coverage(const TCanvas& colour) {
  TCanvas alpha(colour.Width(), colour.Height());
  for (int y = 0; y < colour.Height(); ++y) {
    for (int x = 0; x < colour.Width(); ++x) {
      float a = colour.At(x, y).a;
      alpha.At(x, y) = TColour{a, a, a, 1.0f};
    }
  }
  return alpha;
}

std::vector<uint8_t> Text(const char* text) { return std::vector<uint8_t>(text, text + std::char_traits<char>::length(text)); }

// "anim.idx" and "anim.bin" of the first editor: walking right and standing, eight frames each
// of the knight list, the data laid out by field (indices, XSz, YSz, Dx, Dy, FDx, FDy).
void AddAnimationPair(CSampleOutput& output) {
  std::vector<uint8_t> index, data;
  const int firsts[] = {0, 16};
  for (int first : firsts) {
    lists::TAnimationIndex record;
    record.list = 0;
    record.frameCount = 8;
    record.offset = static_cast<int32_t>(data.size());
    uint8_t head[lists::kIndexRecordBytes];
    lists::EncodeAnimationIndex(record, head);
    index.insert(index.end(), head, head + sizeof head);
    const int32_t columns[7] = {0, kKnightWidth, kKnightHeight, 8, 0, 8, 0};
    for (int column = 0; column < 7; ++column) {
      for (int k = 0; k < 8; ++k) {
        uint8_t word[4];
        StoreLe32(word, static_cast<uint32_t>(column == 0 ? first + k : columns[column]));
        data.insert(data.end(), word, word + 4);
      }
    }
  }
  output.Add("anim.idx", std::move(index));
  output.Add("anim.bin", std::move(data));
}

}  // namespace

void AddArtGrabs(CSampleOutput& output) {
  output.Add("grabs/targabox.asc", Text(kBuildScriptExample));
  output.Add("grabs-composite/targabox.asc", Text(kBuildScriptExample));
  output.Add("oldgrabs/targabox.asc", Text(kOlderScript));
  for (const TGrabShot& shot : kShots) {
    TCanvas grab = Shot(shot);
    std::vector<uint8_t> tga = TargaBytes(grab, 24, true);
    const std::string name = std::string(shot.name) + ".tga";
    output.Add("grabs/" + name, tga);
    output.Add("oldgrabs/" + name, tga);
    output.Add("grabs-composite/" + name, tga);
    output.Add("grabs-composite/" + std::string(shot.name) + ".tgb", TargaBytes(Coverage(grab), 24, true));
  }
  AddAnimationPair(output);
}

}  // namespace sample
