// Bitmap fonts: the ".fnt" file and its refusals, printing onto the overlay and into buffers,
// text widths and word fitting, fonts from pictures, the game's two fonts on the sample world,
// the sheet exchange and the glyph maker over the layer's face.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/image_manager.h"
#include "core/little_endian.h"
#include "platform/dialogs/font.h"
#include "platform/files.h"
#include "render/debug_draw.h"
#include "render/image_routines.h"
#include "render/ryn_font.h"
#include "render/software_overlay.h"
#include "render/sprite_engine.h"
#include "tests/support/fatal_end.h"
#include "tests/support/sample_world.h"
#include "tests/support/temp_folder.h"

namespace {

// A glyph of w x h pixels, all of one value.
TRleSpritePtr Block(int w, int h, uint16_t value = 0x7FFF) {
  std::vector<uint16_t> pixels(static_cast<size_t>(w) * h, value);
  return TRleSpritePtr(EncodeRleSprite(pixels.data(), w, h));
}

struct TGlyphSpec {
  unsigned char c;
  int w, h, originX, originY, incrementX, incrementY;
};

// ".fnt" bytes: cell height, the blank's advance, and the glyphs given.
std::vector<uint8_t> FontFile(int cellHeight, int blankAdvance,
                              const std::vector<TGlyphSpec>& glyphs) {
  std::vector<uint8_t> bytes(kFontSpritesOffset, 0);
  StoreLe32(bytes.data(), static_cast<uint32_t>(cellHeight));
  StoreLe16(bytes.data() + kFontMetricsOffset + 16, static_cast<uint16_t>(blankAdvance));
  std::vector<TRleSpritePtr> sprites(kFontGlyphs);
  for (const TGlyphSpec& g : glyphs) {
    uint8_t* m = bytes.data() + kFontMetricsOffset + (g.c - 32) * kGlyphMetricsBytes;
    StoreLe32(m, static_cast<uint32_t>(g.w));
    StoreLe32(m + 4, static_cast<uint32_t>(g.h));
    StoreLe32(m + 8, static_cast<uint32_t>(g.originX));
    StoreLe32(m + 12, static_cast<uint32_t>(g.originY));
    StoreLe16(m + 16, static_cast<uint16_t>(g.incrementX));
    StoreLe16(m + 18, static_cast<uint16_t>(g.incrementY));
    StoreLe32(bytes.data() + kFontPresenceOffset + 4 * (g.c - 32), 7);
    sprites[g.c - 32] = Block(g.w, g.h);
  }
  for (const TRleSpritePtr& s : sprites)
    if (s) bytes.insert(bytes.end(), s->Bytes(), s->Bytes() + s->TotalBytes());
  return bytes;
}

const std::vector<TGlyphSpec> kGlyphs = {
    {'A', 3, 4, 1, 2, 5, 0}, {'b', 2, 2, 0, 0, 4, 1}, {0xE4, 1, 1, 0, 0, 2, 0}};

CRynFont& Loaded(CRynFont& font, const std::vector<uint8_t>& bytes) {
  std::string why;
  EXPECT_TRUE(font.ReadFont(bytes.data(), bytes.size(), &why)) << why;
  return font;
}

TEST(FontFile, SavedThenLoadedGivesTheSameFont) {
  testsupport::TempFolder folder;
  CRynFont font;
  Loaded(font, FontFile(12, 6, kGlyphs));
  ASSERT_EQ(font.SaveFont("test.fnt"), 1);
  CRynFont again;
  ASSERT_EQ(again.LoadFont("test.fnt"), 1);
  EXPECT_EQ(again.FontBytes(), font.FontBytes());
  EXPECT_EQ(again.GetHeight(), 12);
  int ox, oy, ix, iy;
  again.GetGlyphMetrics('A', &ox, &oy, &ix, &iy);
  EXPECT_EQ((std::vector<int>{ox, oy, ix, iy}), (std::vector<int>{1, 2, 5, 0}));
  ASSERT_NE(again.Glyph(0xE4), nullptr);
  EXPECT_EQ(again.Glyph('B'), nullptr);
  // The presence words are written as 1, whatever they were.
  std::vector<uint8_t> saved;
  ASSERT_TRUE(plat::ReadWholeFile("test.fnt", saved));
  EXPECT_EQ(LoadLe32(saved.data() + kFontPresenceOffset + 4 * ('A' - 32)), 1u);
}

TEST(FontFile, WithoutGlyphsNothingPrintsAndThePenMovesByTheBlank) {
  CRynFont font;
  Loaded(font, FontFile(10, 4, {}));
  CSpriteEngine engine(640, 400, 1, 0);
  font.SetOverlayTarget(&engine);
  font.Print(0, 0, 0, 0, "Hello, world");
  EXPECT_EQ(engine.GetOverlay()->GetCount(), 0);
  EXPECT_EQ(font.TextWidth("Hello, world"), 12 * 4);
}

TEST(FontFile, MissingFileEndsTheProgram) {
  testsupport::TempFolder folder;
  testsupport::CatchEnd catcher;
  CRynFont font;
  EXPECT_EQ(testsupport::FatalText([&] { font.LoadFont("stat.fnt"); }), "Cannot open font");
}

TEST(FontFile, BadContentsAreRefusedAndTheFontIsKept) {
  const std::vector<uint8_t> good = FontFile(12, 6, kGlyphs);
  const size_t firstGlyph = kFontSpritesOffset;  // 'A' comes first
  const size_t aMetrics = kFontMetricsOffset + ('A' - 32) * kGlyphMetricsBytes;
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  auto with = [&](auto change) {
    std::vector<uint8_t> b = good;
    change(b);
    return b;
  };
  const Case cases[] = {
      {"empty", {}},
      {"metrics cut short", std::vector<uint8_t>(good.begin(), good.begin() + 5000)},
      {"negative cell height", with([](auto& b) { StoreLe32(b.data(), 0xFFFFFFFF); })},
      {"huge cell height", with([](auto& b) { StoreLe32(b.data(), 1 << 20); })},
      {"far origin", with([&](auto& b) { StoreLe32(b.data() + aMetrics + 8, 0x7FFFFFFF); })},
      {"huge black box", with([&](auto& b) { StoreLe32(b.data() + aMetrics, 0x80000000); })},
      {"glyph cut short", std::vector<uint8_t>(good.begin(), good.end() - 3)},
      {"a glyph more than there is",
       with([](auto& b) { StoreLe32(b.data() + kFontPresenceOffset + 4 * 60, 1); })},
      {"glyph size past the end",
       with([&](auto& b) { StoreLe32(b.data() + firstGlyph, 1 << 30); })},
      {"glyph smaller than a header", with([&](auto& b) { StoreLe32(b.data() + firstGlyph, 8); })},
      {"glyph is a group", with([&](auto& b) { StoreLe32(b.data() + firstGlyph, 0); })},
      {"glyph height past its rows",
       with([&](auto& b) { StoreLe16(b.data() + firstGlyph + 10, 300); })},
      {"run past the width", with([&](auto& b) { StoreLe16(b.data() + firstGlyph + 12 + 8, 9); })},
      {"header bytes past the total",
       with([&](auto& b) { StoreLe32(b.data() + firstGlyph + 4, 5000); })},
  };
  for (const Case& c : cases) {
    CRynFont font;
    Loaded(font, FontFile(3, 2, {{'Z', 1, 1, 0, 0, 9, 0}}));
    std::vector<uint8_t> before = font.FontBytes();
    std::string why;
    EXPECT_FALSE(font.ReadFont(c.bytes.data(), c.bytes.size(), &why)) << c.name;
    EXPECT_FALSE(why.empty()) << c.name;
    EXPECT_EQ(font.FontBytes(), before) << c.name;
  }
  // Trailing bytes after the last glyph do no harm.
  std::vector<uint8_t> longer = good;
  longer.resize(longer.size() + 10, 0xEE);
  CRynFont font;
  EXPECT_TRUE(font.ReadFont(longer.data(), longer.size(), nullptr));
}

TEST(FontFile, LoadingBadContentsGivesANotice) {
  testsupport::TempFolder folder;
  std::vector<uint8_t> bytes(100, 0);
  ASSERT_TRUE(plat::WriteWholeFile("bad.fnt", bytes.data(), bytes.size()));
  plat::ClearShownBoxes();
  CRynFont font;
  EXPECT_EQ(font.LoadFont("bad.fnt"), 0);
  EXPECT_NE(testsupport::LastBoxText().find("bad.fnt"), std::string::npos);
}

TEST(FontPrint, GlyphsGoToTheOverlayAtTheirOriginsAndThePenAdvances) {
  CRynFont font;
  Loaded(font, FontFile(12, 6, kGlyphs));
  CSpriteEngine engine(640, 400, 1, 0);
  font.SetOverlayTarget(&engine);
  font.Print(100, 50, -7, 512, "A b\tA%c", 0xE4);
  const CSoftwareOverlay* overlay = engine.GetOverlay();
  ASSERT_EQ(overlay->GetCount(), 4);
  // 'A' at (100 + 1, 50 - 2); pen +5; blank +6; 'b' at (111, 50), pen +4 and down 1; the tab
  // below 32 is a blank: +6; 'A' at (121 + 1, 51 - 2); pen +5; 0xE4 at (126, 51).
  struct Want {
    int x, y;
  };
  const Want want[] = {{101, 48}, {111, 50}, {122, 49}, {126, 51}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(overlay->GetItem(i).x, want[i].x) << i;
    EXPECT_EQ(overlay->GetItem(i).y, want[i].y) << i;
    EXPECT_EQ(overlay->GetItem(i).depth, -7);
    EXPECT_EQ(overlay->GetItem(i).kind, 512);
  }
  EXPECT_EQ(overlay->GetItem(0).image, font.Glyph('A'));
  EXPECT_EQ(overlay->GetItem(1).image, font.Glyph('b'));
  // Blanks alone queue nothing.
  engine.GetOverlay()->Clear();
  font.Print(0, 0, 0, 0, "   ");
  EXPECT_EQ(overlay->GetCount(), 0);
  // Long texts are cut, not overrun.
  std::string longText(5000, 'A');
  font.Print(0, 0, 0, 0, "%s", longText.c_str());
  EXPECT_EQ(overlay->GetCount(), kFontTextSize - 1);
}

TEST(FontPrint, IntoABufferClippedAtItsEdges) {
  CRynFont font;
  Loaded(font, FontFile(12, 6, kGlyphs));
  constexpr int kW = 8, kH = 6, kE = 3;
  std::vector<uint16_t> buffer((kW + kE) * kH, 0);
  font.PrintToBuffer(buffer.data(), kW, kH, kE, 5, 3, "AA");
  // The first 'A' covers x 6-8 (clipped at 7), y 1-4; the second starts at x 11: outside.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW + kE; ++x) {
      bool inside = x >= 6 && x <= 7 && y >= 1 && y <= 4;
      EXPECT_EQ(buffer[y * (kW + kE) + x], inside ? 0x7FFF : 0) << x << "," << y;
    }
  font.PrintToBuffer(buffer.data(), kW, kH, kE, 2147483000, -2147483000, "AAAA");
  font.PrintToBuffer(nullptr, kW, kH, kE, 0, 0, "A");
}

TEST(FontWords, WidthsAndFittingWholeWords) {
  CRynFont font;
  // Blank 2, 'a' 3, 'b' 5; 'x' has no glyph and advances as a blank.
  Loaded(font, FontFile(8, 2, {{'a', 1, 1, 0, 0, 3, 0}, {'b', 1, 1, 0, 0, 5, 0}}));
  const char* end = nullptr;
  const char* text = "ab ba";
  EXPECT_EQ(font.WordWidth(text, &end), 8);
  EXPECT_EQ(end, text + 2);
  EXPECT_EQ(font.WordWidth("axa", nullptr), 8);

  struct Case {
    const char* text;
    int width;
    int used;
    int next;  // offset of the next line, -1 for null
  };
  const Case cases[] = {
      {"ab ba", 100, 18, -1},       // all of it: 8 + 2 + 8
      {"ab ba", 18, 18, -1},        // exactly
      {"ab ba", 17, 8, 3},          // the second word waits
      {"  ab  ba  ", 100, 20, -1},  // leading blanks skipped, inner ones counted, trailing not
      {"  ab  ba  ", 19, 8, 6},
      {"     ", 10, 0, -1},  // only blanks
      {"", 10, 0, -1},
      {"bbbb a", 10, 20, 5},  // a first word wider than the line is taken alone
  };
  for (const Case& c : cases) {
    const char* next = reinterpret_cast<const char*>(1);
    EXPECT_EQ(font.FitWords(c.text, c.width, &next), c.used) << c.text << " in " << c.width;
    EXPECT_EQ(next, c.next < 0 ? nullptr : c.text + c.next) << c.text << " in " << c.width;
  }
  // Wrapping a text line by line always comes to its end.
  const char* rest = "a bb bbbbbbbb a b";
  int lines = 0;
  while (rest && lines < 20) {
    font.FitWords(rest, 12, &rest);
    ++lines;
  }
  EXPECT_EQ(rest, nullptr);
  EXPECT_EQ(lines, 4);
}

// In-memory picture lists 0-6 with pictures of the given sizes in list 6.
std::unique_ptr<CImageManager> PictureList(const std::vector<std::pair<int, int>>& sizes,
                                           uint16_t value = 0x4210) {
  auto images = std::make_unique<CImageManager>("none", "none", 7, 0x7F);
  for (auto [w, h] : sizes) {
    TRleSpritePtr s = Block(w, h, value);
    images->AddPicture(s.get(), 6);
  }
  return images;
}

TEST(FontPictures, GlyphsTakeTheirPicturesMetricsAndTheGammaTable) {
  auto images = PictureList({{3, 7}, {4, 9}, {2, 2}, {5, 5}});
  const int ids[] = {0, 1, 2, 3};
  const unsigned char chars[] = {'a', 'b', ' ', 31};
  CRynFont font;
  BuildGammaTable(1, 0, 0, 0, 0.5f);
  EXPECT_EQ(
      font.FontFromPictures(6, ids, chars, 4, images.get(), nullptr, nullptr, nullptr, nullptr), 2);
  EXPECT_EQ(font.GetHeight(), 9);
  ASSERT_NE(font.Glyph('a'), nullptr);
  EXPECT_EQ(font.Glyph(' '), nullptr);  // characters not above 32 are dropped
  int ox, oy, ix, iy;
  font.GetGlyphMetrics('b', &ox, &oy, &ix, &iy);
  EXPECT_EQ((std::vector<int>{ox, oy, ix, iy}), (std::vector<int>{0, 0, 5, 0}));
  EXPECT_EQ(font.Metrics('a').blackBoxY, 7u);
  // Origins from arrays; the current list with -1.
  const int originsX[] = {2, 3}, originsY[] = {-1, 4}, incX[] = {9, 8}, incY[] = {1, 2};
  images->SetCurrentList(6);
  CRynFont placed;
  EXPECT_EQ(
      placed.FontFromPictures(-1, ids, chars, 2, images.get(), originsX, originsY, incX, incY), 2);
  placed.GetGlyphMetrics('b', &ox, &oy, &ix, &iy);
  EXPECT_EQ((std::vector<int>{ox, oy, ix, iy}), (std::vector<int>{3, 4, 8, 2}));
  // A darkening table changes the glyphs' pixels.
  BuildGammaTable(1, 0, 0, 0, 0.25f);
  CRynFont dark;
  dark.FontFromPictures(6, ids, chars, 1, images.get(), nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(dark.Glyph('a'), nullptr);
  EXPECT_NE(LoadLe16(dark.Glyph('a')->PixelArea()), 0x4210);
  EXPECT_EQ(LoadLe16(font.Glyph('a')->PixelArea()), 0x4210);
  BuildGammaTable(1, 0, 0, 0, 0.5f);
  // A picture that is not there, or a raw one, is left out.
  std::vector<uint16_t> raw(4, 1);
  TIndexedFile* file = images->GetListFile(6);
  ASSERT_EQ(CImageManager::AppendRawPicture(*file, raw.data(), 2, 2), 4);
  const int more[] = {4, 99};
  CRynFont missing;
  EXPECT_EQ(
      missing.FontFromPictures(6, more, chars, 2, images.get(), nullptr, nullptr, nullptr, nullptr),
      0);
}

TEST(GameFonts, TextAndNumberFontsFromTheSampleWorld) {
  testsupport::TempFolder folder;
  ASSERT_TRUE(testsupport::PutSampleWorld());
  CImageManager images("static\\Packedb", "static\\Packedi", 9, 0x180);
  CImageManager* saved = gImageManager;
  gImageManager = &images;
  BuildGammaTable(1, 0, 0, 0, 0.5f);
  CSpriteEngine engine(640, 400, 1, 0);
  CreateTextFont(&engine, 0);
  CreateNumberFont(&engine, &images);
  gImageManager = saved;
  ASSERT_NE(gTextFont, nullptr);
  EXPECT_EQ(gTextFont2, gTextFont);
  EXPECT_EQ(gTextFont3, gTextFont);
  EXPECT_EQ(gTextFont->GetOverlayTarget(), &engine);
  for (unsigned char c : kTextFontCharacters) EXPECT_NE(gTextFont->Glyph(c), nullptr) << int(c);
  EXPECT_EQ(gTextFont->Metrics(' ').incrementX, kTextFontSpaceWidth);
  EXPECT_EQ(gTextFont->GetHeight(), plat::kFontLineHeight);
  // The default advance is the picture's width + 1.
  EXPECT_EQ(gTextFont->Metrics('W').incrementX, gTextFont->Glyph('W')->Width() + 1);
  for (unsigned char c : kNumberFontCharacters) EXPECT_NE(gNumberFont->Glyph(c), nullptr) << c;
  EXPECT_EQ(gNumberFont->Glyph('A'), nullptr);
  // The sample's text is readable: "Ab" prints two glyphs.
  gTextFont->Print(0, 0, 0, 0, "Ab 1");
  EXPECT_EQ(engine.GetOverlay()->GetCount(), 3);
  delete gTextFont;
  delete gNumberFont;
  gTextFont = gTextFont2 = gTextFont3 = gNumberFont = nullptr;
}

// Pixels of a glyph as a w x h picture (0 where no run).
std::vector<uint16_t> Decoded(const TRleSprite* glyph) {
  std::vector<uint16_t> out(static_cast<size_t>(glyph->Width()) * glyph->Height(), 0);
  TRleRow row = glyph->FirstRow();
  for (int y = 0; y < glyph->Height(); ++y, row = row.Next()) {
    const uint8_t* p = glyph->PixelArea() + row.PixelOffset();
    for (int k = 0; k < row.RunCount(); ++k)
      for (int i = 0; i < row.Run(k).length; ++i, p += 2)
        out[static_cast<size_t>(y) * glyph->Width() + row.Run(k).x + i] = LoadLe16(p);
  }
  return out;
}

TEST(FontMaker, GlyphsFromTheLayersFace) {
  CRynFont font("BlackChancery", 20, 0, 0, 0, 0);
  font.MakeAllGlyphs();
  EXPECT_EQ(font.Glyph(' '), nullptr);
  EXPECT_EQ(font.Glyph(200), nullptr);  // the face draws 32-126 only
  EXPECT_EQ(font.Metrics(' ').incrementX, plat::GlyphAdvance(' '));
  const TRleSprite* a = font.Glyph('A');
  ASSERT_NE(a, nullptr);
  const TGlyphMetrics& m = font.Metrics('A');
  EXPECT_EQ(m.incrementX, plat::GlyphAdvance('A'));
  EXPECT_EQ(m.blackBoxX, static_cast<uint32_t>(a->Width()));
  EXPECT_EQ(m.originY, plat::kFontCapHeight);  // the capital's top is its height above the baseline
  std::vector<uint16_t> pixels = Decoded(a);
  int top = plat::kFontAscent - m.originY;
  for (int y = 0; y < a->Height(); ++y)
    for (int x = 0; x < a->Width(); ++x)
      EXPECT_EQ(pixels[y * a->Width() + x],
                plat::GlyphPixel('A', m.originX + x, top + y) ? 0x7FFF : 0);
  // Plain glyphs keep their whole rows.
  CRynFont plain("x", 20, 0, 0, 0, 1);
  plain.MakeGlyph('o');
  ASSERT_NE(plain.Glyph('o'), nullptr);
  EXPECT_EQ(plain.Glyph('o')->FirstRow().RunCount(), 1);
  EXPECT_EQ(plain.Glyph('o')->FirstRow().Run(0).length, plain.Glyph('o')->Width());
  // Released, the face makes nothing more.
  plain.ReleaseWindowsFont();
  plain.MakeGlyph('p');
  EXPECT_EQ(plain.Glyph('p'), nullptr);
}

TEST(FontSheet, ExportedAndImportedKeepsTheShapes) {
  testsupport::TempFolder folder;
  CRynFont font("x", 20, 0, 0, 0, 0);
  font.MakeAllGlyphs();
  ASSERT_EQ(font.ExportSheet("myfont"), 1);
  std::vector<uint8_t> tga;
  ASSERT_TRUE(plat::ReadWholeFile("myfont.TGA", tga));
  ASSERT_GE(tga.size(), 18u);
  EXPECT_EQ(tga[2], 2);
  EXPECT_EQ(LoadLe16(tga.data() + 12), 640);
  EXPECT_EQ(tga[16], 24);
  EXPECT_EQ(tga[17], 32);
  int step = 2;
  for (int c = 33; c <= 126; ++c) step = std::max(step, font.Metrics(c).incrementX + 2);
  int rows = 224 / (640 / step) + 1;
  EXPECT_EQ(LoadLe16(tga.data() + 14), rows * font.GetHeight());
  EXPECT_EQ(tga.size(), 18u + 640u * rows * font.GetHeight() * 3);

  CRynFont back;
  ASSERT_EQ(back.ImportSheet("myfont.TGA", "myfont.DAT"), 1);
  EXPECT_EQ(back.GetHeight(), font.GetHeight());
  // Each glyph comes back as its cell (increment wide, cell high); its ink where the glyph
  // was, grey 0xF8 turned into 565.
  for (int c : {'A', 'g', '~'}) {
    const TRleSprite* g = back.Glyph(c);
    ASSERT_NE(g, nullptr) << c;
    EXPECT_EQ(g->Width(), font.Metrics(c).incrementX);
    std::vector<uint16_t> was = Decoded(font.Glyph(c)), now = Decoded(g);
    int inkNow = 0, inkWas = 0;
    for (uint16_t p : now) inkNow += p != 0;
    for (uint16_t p : was) inkWas += p != 0;
    EXPECT_EQ(inkNow, inkWas) << c;
    for (uint16_t p : now) EXPECT_TRUE(p == 0 || p == 0xFFDF);
  }
  // Bad sheets are refused and the font kept.
  std::vector<uint8_t> cut(tga.begin(), tga.begin() + 1000);
  ASSERT_TRUE(plat::WriteWholeFile("cut.tga", cut.data(), cut.size()));
  std::vector<uint8_t> before = back.FontBytes();
  EXPECT_EQ(back.ImportSheet("cut.tga", "myfont.DAT"), 0);
  EXPECT_EQ(back.ImportSheet("myfont.TGA", "none.dat"), 0);
  // Metrics whose cells are taller than the whole sheet: refused, not made room for.
  std::vector<uint8_t> dat;
  ASSERT_TRUE(plat::ReadWholeFile("myfont.DAT", dat));
  StoreLe32(dat.data(), 32767);
  ASSERT_TRUE(plat::WriteWholeFile("tall.dat", dat.data(), dat.size()));
  EXPECT_EQ(back.ImportSheet("myfont.TGA", "tall.dat"), 0);
  EXPECT_EQ(back.FontBytes(), before);
}


TEST(FontTools, SpacingTableListsTheFourValuesOfEveryTextFontCharacter) {
  testsupport::TempFolder folder;
  CRynFont font;
  font.SetGlyphMetrics('A', 1, 2, 3, 4);
  font.SetGlyphMetrics('%', -5, 6, 7, -8);
  EXPECT_EQ(WriteFontSpacing(nullptr, "spacing.txt"), 0);
  ASSERT_EQ(WriteFontSpacing(&font, "spacing.txt"), 1);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(plat::ReadWholeFile("spacing.txt", bytes));
  std::string text(bytes.begin(), bytes.end());
  // 'A' is first in the table, '%' last; every other character has zero metrics.
  std::string zeros;
  for (int i = 0; i < kTextFontGlyphs - 2; ++i) zeros += "0,";
  EXPECT_EQ(text, "X Spacing\n1," + zeros + "-5,\nY Spacing\n2," + zeros + "6,\nX Offset\n3," +
                      zeros + "7,\nY Offset\n4," + zeros + "-8,\n");
}

TEST(FontTools, TestPagePrintsElevenLinesTwentyPixelsApart) {
  CSpriteEngine engine(640, 400, 1, 0);
  CRynFont* saved = gTextFont;
  CRynFont font;
  font.SetGlyphMetrics(' ', 0, 0, 4, 0);
  std::vector<uint8_t> bytes = font.FontBytes();
  // Only 'A' and 'T' have glyphs: each line is queued from its first such character.
  TRleSpritePtr dot = Block(1, 1);
  for (unsigned char c : {'A', 'T'}) {
    StoreLe32(bytes.data() + kFontPresenceOffset + 4 * (c - 32), 1);
    StoreLe16(bytes.data() + kFontMetricsOffset + (c - 32) * kGlyphMetricsBytes + 16, 4);
    bytes.insert(bytes.end(), dot->Bytes(), dot->Bytes() + dot->TotalBytes());
  }
  ASSERT_TRUE(font.ReadFont(bytes.data(), bytes.size(), nullptr));
  font.SetOverlayTarget(&engine);
  gTextFont = &font;
  PrintFontTestPage(10, 30);
  gTextFont = saved;
  std::set<int> rows;
  CSoftwareOverlay* overlay = engine.GetOverlay();
  for (int i = 0; i < overlay->GetCount(); ++i) rows.insert(overlay->GetItem(i).y);
  std::set<int> expected;
  for (int line = 0; line < kFontTestLines; ++line) {
    std::string text = kFontTestPage[line];
    if (text.find_first_of("AT") != std::string::npos)
      expected.insert(30 + line * kFontTestLineStep);
  }
  EXPECT_FALSE(expected.empty());
  EXPECT_EQ(rows, expected);
}

TEST(FontTools, BuilderMakesTheSheetThenTheFontFile) {
  testsupport::TempFolder folder;
  EXPECT_EQ(BuildFontFile(), 0);  // no sheet yet
  ASSERT_EQ(BuildFontSheet(), 1);
  ASSERT_EQ(BuildFontFile(), 1);
  CRynFont font;
  ASSERT_EQ(font.LoadFont("myfont.fnt"), 1);
  EXPECT_NE(font.Glyph('A'), nullptr);
  EXPECT_EQ(font.Glyph(' '), nullptr);
}

}  // namespace
