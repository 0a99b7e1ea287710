// The artists' sample folder: picture and animation lists written with the list tools' record
// writers, the master files, buttons and logo, TGA grabs and a macro.
#include <cmath>

#include "core/little_endian.h"
#include "core/targa.h"
#include "sample/sample_art.h"
#include "tools/lists/list_formats.h"
#include "tools/lists/master_file.h"
#include "tools/tavlina2/macro_script.h"

namespace sample {
namespace {

using lists::TPictureIndex;

// A picture list's four files, built in memory.
struct TArtList {
  // The four buffers grow together, one entry a picture, so picture n has the n-th record in the
  // index, icons and cubes. Only the data entries vary in length and are found by the offset in
  // the index record.
  std::vector<uint8_t> data, index, icons, cubes;

  // The record comes by value, so the offset set here does not reach the caller's copy. The bytes
  // go into the data file as they are, while the 565 colours serve only to make the icon and must
  // cover xSize x ySize pixels.
  void Add(TPictureIndex record, const std::vector<uint8_t>& bytes, const std::vector<uint16_t>& colour) {
    // Read before the bytes are appended, so it is where this picture starts: 0 for the first, the
    // first picture's byte count for the second.
    record.offset = static_cast<int32_t>(data.size());
    uint8_t head[lists::kIndexRecordBytes];
    lists::EncodePictureIndex(record, head);
    index.insert(index.end(), head, head + sizeof head);
    data.insert(data.end(), bytes.begin(), bytes.end());
    std::vector<uint8_t> icon = lists::IconBytes(lists::SampleIcon(colour.data(), record.xSize, record.ySize));
    icons.insert(icons.end(), icon.begin(), icon.end());
    uint8_t cube[lists::kCubeBytes];
    lists::EncodeCube(lists::DefaultCube(record.xSize, record.ySize), cube);
    cubes.insert(cubes.end(), cube, cube + sizeof cube);
  }
  // Moves the buffers out, so it comes after the last Add and is called once. A list without
  // pictures still gets its four files, each empty.
  void Store(CSampleOutput& output, const lists::TPictureListNames& names) {
    output.Add(names.data, std::move(data));
    output.Add(names.index, std::move(index));
    output.Add(names.icon, std::move(icons));
    output.Add(names.cube, std::move(cubes));
  }
};

// Writes each pixel low byte first whatever the host's order: 0xF800 becomes the bytes 00 F8.
std::vector<uint8_t> Bytes16(const std::vector<uint16_t>& pixels) {
  std::vector<uint8_t> bytes(pixels.size() * 2);
  for (size_t k = 0; k < pixels.size(); ++k) StoreLe16(bytes.data() + 2 * k, pixels[k]);
  return bytes;
}

// Leaves the offset alone, since only TArtList::Add knows where the picture will land.
TPictureIndex Record(const TCanvas& canvas, int32_t kind) {
  TPictureIndex record;
  record.xSize = canvas.Width();
  record.ySize = canvas.Height();
  record.isComposite = kind;
  return record;
}

void AddKnight(CSampleOutput& output, const lists::TPictureListNames& names) {
  TArtList list;
  // Pictures are stored in pose order, so a picture's number is its pose number; the frames in
  // AddWalks count on that.
  for (int pose = 0; pose < kKnightPoses; ++pose) {
    TCanvas knight = DrawKnight(pose);
    std::vector<uint16_t> pixels = Pixels565(knight);
    list.Add(Record(knight, lists::kKindNormal), Bytes16(pixels), pixels);
  }
  list.Store(output, names);
}

// 32-bit sprites: blue, green, red, alpha; the icons show their colour.
void AddGlass(CSampleOutput& output, const lists::TPictureListNames& names) {
  TArtList list;
  const int sizes[] = {32, 40, 48, 56};
  for (int k = 0; k < 4; ++k) {
    TCanvas orb = DrawGlass(sizes[k], 0.25f * k);
    // The Targa writer serves as the converter to blue, green, red, alpha. Cutting off the header
    // leaves just the pixels, as long as nothing stands between header and pixels or after them.
    std::vector<uint8_t> tga = TargaBytes(orb, 32, true);
    std::vector<uint8_t> bgra(tga.begin() + kTargaHeaderSize, tga.end());
    std::vector<uint16_t> colour(bgra.size() / 4);
    // Pack565 is given red first but the bytes hold blue first, hence the offsets 2, 1, 0. The
    // alpha at 4p + 3 is left out, so icons ignore opacity.
    for (size_t p = 0; p < colour.size(); ++p) colour[p] = lists::Pack565(bgra[4 * p + 2], bgra[4 * p + 1], bgra[4 * p]);
    list.Add(Record(orb, lists::kKind32), bgra, colour);
  }
  list.Store(output, names);
}

// Three animations of the knight's pictures: walking right, walking left, standing, each of
// eight frames in a 64 x 64 box.
void AddWalks(CSampleOutput& output, const lists::TAnimationListNames& names) {
  std::vector<uint8_t> data, index;
  for (int a = 0; a < 3; ++a) {
    std::vector<lists::TFrame> frames;
    for (int k = 0; k < 8; ++k) {
      // Animation a shows pictures 8a to 8a + 7, so the second one starts at picture 8.
      lists::TFrame f{8 * a + k, 8, 0, kKnightWidth, kKnightHeight, 0, 0};
      // The far offsets are what the 64-pixel box has left after the near offset and the size; an
      // offset of 8 and a width of 48 would leave 8. A picture larger than the box would make them
      // negative.
      f.fdx = 64 - f.dx - f.xSz;
      f.fdy = 64 - f.dy - f.ySz;
      frames.push_back(f);
    }
    lists::TAnimationIndex record;
    // List 0 is the first picture list in AddArtLists, the knight, so that entry has to stay in
    // front.
    record.list = 0;
    record.frameCount = 8;
    // Taken before this animation's frames are appended, as in TArtList::Add.
    record.offset = static_cast<int32_t>(data.size());
    record.hotFrame = 4;
    uint8_t head[lists::kIndexRecordBytes];
    lists::EncodeAnimationIndex(record, head);
    index.insert(index.end(), head, head + sizeof head);
    std::vector<uint8_t> bytes = lists::EncodeFrames(frames);
    data.insert(data.end(), bytes.begin(), bytes.end());
  }
  output.Add(names.data, std::move(data));
  output.Add(names.index, std::move(index));
}

// An arrow pointing left or right, doubled for a page, with a bar for first and last.
std::vector<uint8_t> Button(int kind) {
  // Odd kinds point right and even kinds left; kinds 2 and 3 have two arrows, and kinds from 4 up
  // have one arrow and a bar. The shapes use fixed coordinates for a side of 32 and do not scale
  // with kButtonSide.
  TCanvas c(lists::kButtonSide, lists::kButtonSide);
  c.FillPolygon({0, 0, 32, 0, 32, 32, 0, 32}, [](float, float) { return Rgb(200, 196, 184); });
  const bool right = kind % 2 == 1;
  const int arrows = kind >= 2 && kind < 4 ? 2 : 1;
  const TColour ink = Rgb(40, 48, 96);
  for (int a = 0; a < arrows; ++a) {
    // The last term shifts a pair by half its spacing so that it stays centred: kind 3 has tips at
    // 19 and 25, while a single right arrow has its tip at 22.
    float tip = right ? 22.0f + 6 * a - 3 * (arrows - 1) : 10.0f - 6 * a + 3 * (arrows - 1);
    float back = right ? tip - 10 : tip + 10;
    c.FillPolygon({back, 8, tip, 16, back, 24}, [&](float, float) { return ink; });
  }
  if (kind >= 4) {
    // The bar stands just beyond the tip: from 24 to 26 past a right tip at 22, from 7 to 9 before
    // a left tip at 10.
    float bar = right ? 24.0f : 7.0f;
    c.FillPolygon({bar, 8, bar + 2, 8, bar + 2, 24, bar, 24}, [&](float, float) { return ink; });
  }
  return Bytes16(Pixels565(c));
}

std::vector<uint8_t> Logo() {
  TCanvas c(64, 64);
  c.FillEllipse(32, 32, 30, 30, [](float nx, float ny, float, float) {
    return Shade(Rgb(60, 110, 170), Normalise(TVector{nx, ny, Dome(nx, ny)}), 0.5f);
  });
  c.Line(18, 18, 46, 18, 7, Rgb(240, 236, 220));
  c.Line(32, 18, 32, 48, 7, Rgb(240, 236, 220));
  return Bytes16(Pixels565(c));
}

// The grab: every knight pose on black, where GrabX and GrabY say, and four orbs below.
TCanvas Grab() {
  TCanvas c(640, 480);
  auto paste = [&](const TCanvas& picture, int x0, int y0) {
    for (int y = 0; y < picture.Height(); ++y) {
      for (int x = 0; x < picture.Width(); ++x) c.Plot(x0 + x, y0 + y, picture.At(x, y));
    }
  };
  for (int pose = 0; pose < kKnightPoses; ++pose) paste(DrawKnight(pose), GrabX(pose), GrabY(pose));
  for (int k = 0; k < 4; ++k) paste(DrawGlass(48, 0.25f * k), 16 + 80 * k, 320);
  return c;
}

TCanvas GlassGrab() {
  TCanvas c(320, 96);
  // Orbs of 64 pixels start at 16, 92, 168 and 244, which leaves 12 between them and ends the last
  // at 308, inside the 320.
  for (int k = 0; k < 4; ++k) {
    TCanvas orb = DrawGlass(64, 0.25f * k);
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) c.Plot(16 + 76 * k + x, 16 + y, orb.At(x, y));
    }
  }
  return c;
}

// Opens the grab, takes the first pose, views the first picture black and solid again.
std::string DemoMacro() {
  using namespace tavlina2;
  MacroBuffer macro;
  macro.Add(TextEvent(kEventOpenTarga, "sprites.tga"));
  macro.Add(TextEvent(kEventChangeList, "knight"));
  // The corners name the first and last pixel taken, hence the - 1. They come from GrabX and
  // GrabY, the same functions that place the pose in Grab.
  macro.Add(GrabEvent(GrabX(0), GrabY(0), GrabX(0) + kKnightWidth - 1, GrabY(0) + kKnightHeight - 1));
  macro.Add(NumberEvent(kEventView, 0));
  macro.Add(NumberEvent(kEventMake, 2));
  macro.Add(NumberEvent(kEventMake, 1));
  macro.Add(NumberEvent(kEventChangeMode, kModeListEdit));
  return MacroScriptText(macro);
}

std::vector<uint8_t> Text(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

}  // namespace

void AddArtLists(CSampleOutput& output) {
  // These tables feed both the master files and the list files, so the names in both agree.
  const std::vector<lists::TPictureListNames> pictures = {
      {"knight", "knight.bin", "knight.idx", "knight.ico", "knight.cub"},
      {"glass", "glass.bin", "glass.idx", "glass.ico", "glass.cub"},
      {"blank", "blank.bin", "blank.idx", "blank.ico", "blank.cub"},
  };
  const std::vector<lists::TAnimationListNames> animations = {
      {"walks", "walks.bin", "walks.idx"},
      {"spare", "spare.bin", "spare.idx"},
  };
  output.Add(lists::kPictureMasterName, Text(lists::PictureMasterText(pictures)));
  output.Add(lists::kAnimationMasterName, Text(lists::AnimationMasterText(animations)));
  AddKnight(output, pictures[0]);
  AddGlass(output, pictures[1]);
  TArtList().Store(output, pictures[2]);
  AddWalks(output, animations[0]);
  output.Add(animations[1].data, {});
  output.Add(animations[1].index, {});

  std::vector<uint8_t> buttons;
  // The buttons are joined in order of kind with no index beside them, so a button can be found
  // only by its position.
  for (int kind = 0; kind < lists::kButtonCount; ++kind) {
    std::vector<uint8_t> button = Button(kind);
    buttons.insert(buttons.end(), button.begin(), button.end());
  }
  output.Add("knop.bin", std::move(buttons));
  output.Add("logo.bin", Logo());

  // One canvas is written in both row orders, so the two files hold the same picture.
  TCanvas grab = Grab();
  output.Add("sprites.tga", TargaBytes(grab, 24, true));
  output.Add("sprites-bottomup.tga", TargaBytes(grab, 24, false));
  output.Add("glass.tga", TargaBytes(GlassGrab(), 32, true));
  output.Add("old16.tga", TargaBytes(DrawKnight(0), 16, true));
  output.Add("debug1.macro", Text(DemoMacro()));
}

}  // namespace sample
