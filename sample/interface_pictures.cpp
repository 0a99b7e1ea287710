// The sample world's interface pictures of picture list 3: the plates' frame pieces before the
// number font's glyphs, then the menus' buttons and their highlights (framed letters), the
// spells' buttons, the two bars under the party's heads and the hero's head.
#include <map>
#include <string>

#include "platform/dialogs/font.h"
#include "render/ryn_font.h"
#include "sample/sample_world.h"

namespace sample {

namespace {

constexpr int kButtonSide = 40;
constexpr int kBarWidth = 56;
constexpr int kBarHeight = 10;
constexpr int kHeadSide = 64;

// A framed square with a letter in its middle; a highlight is lighter with a golden frame.
TCanvas FramedLetter(char letter, TColour ground, bool highlight, int side = kButtonSide) {
  TCanvas c(side, side);
  const TColour frame = highlight ? Rgb(230, 196, 90) : Rgb(120, 100, 70);
  const TColour fill = highlight ? Mix(ground, Rgb(255, 255, 255), 0.35f) : ground;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const bool edge = x < 2 || y < 2 || x >= side - 2 || y >= side - 2;
      c.Plot(x, y, edge ? frame : Shade(fill, TVector{0, (y - side / 2.0f) / side, 1}));
    }
  if (!letter) return c;
  // The letter of the layer's face, twice its size, with a dark shadow.
  const int advance = plat::GlyphAdvance(letter);
  const int left = (side - 2 * advance) / 2, top = (side - 2 * plat::kFontLineHeight) / 2;
  for (int gy = 0; gy < plat::kFontLineHeight; ++gy)
    for (int gx = 0; gx < advance; ++gx) {
      if (!plat::GlyphPixel(letter, gx, gy)) continue;
      for (int k = 0; k < 4; ++k) {
        const int x = left + 2 * gx + k % 2, y = top + 2 * gy + k / 2;
        c.Plot(x + 1, y + 1, Rgb(20, 16, 12));
        c.Plot(x, y, Rgb(245, 240, 225));
      }
    }
  return c;
}

// A bar of 56 x 10 whose rows 2 to 9 are filled with the colour (the head markers darken the
// part beyond the value).
TCanvas Bar(TColour colour) {
  TCanvas c(kBarWidth, kBarHeight);
  for (int y = 0; y < kBarHeight; ++y)
    for (int x = 0; x < kBarWidth; ++x) {
      const bool inside = y >= 2 && y < kBarHeight;
      c.Plot(x, y, inside ? Shade(colour, TVector{0, (y - 6) / 6.0f, 1}) : Rgb(30, 26, 20));
    }
  return c;
}

// The hero's head in a frame: a face with blond hair.
TCanvas HeroHead() {
  TCanvas c = FramedLetter(0, Rgb(60, 70, 90), false, kHeadSide);
  const TColour skin = Rgb(232, 186, 150), hair = Rgb(222, 184, 92);
  c.FillEllipse(32, 36, 16, 18, [&](float nx, float ny, float, float) { return Shade(skin, TVector{nx, ny, Dome(nx, ny)}); });
  c.FillEllipse(32, 26, 18, 12, [&](float nx, float ny, float, float) {
    return ny < 0.2f ? Shade(hair, TVector{nx, ny, Dome(nx, ny)}, 0.1f) : TColour{};
  });
  for (float ex : {25.0f, 39.0f}) c.FillEllipse(ex, 37, 2.0f, 2.2f, [](float, float, float, float) { return Rgb(30, 30, 40); });
  c.Line(27, 46, 37, 46, 1.5f, Rgb(150, 70, 60));
  return c;
}

struct TButton {
  int picture;
  char letter;
  TColour ground;
};

}  // namespace

std::vector<TDrawnPicture> DrawInterfacePictures(int count) {
  const TColour menu = Rgb(70, 90, 130), fight = Rgb(130, 60, 50), spell = Rgb(80, 60, 120), frame = Rgb(90, 80, 60);
  std::map<int, TCanvas> drawn;
  auto button = [&](int picture, char letter, TColour ground, int highlightOffset) {
    drawn.emplace(picture, FramedLetter(letter, ground, false));
    if (highlightOffset) drawn.emplace(picture + highlightOffset, FramedLetter(letter, ground, true));
  };
  button(27, 'M', frame, 0);  // the main menu's button frame
  button(32, 'H', frame, 0);  // the heads panel's button
  // Inventory, Chest, Statistics, Fight mode, Follow, Stay, Magic; their highlights seven on.
  const TButton menus[] = {{69, 'I', menu}, {70, 'C', menu}, {71, 'S', menu}, {72, 'F', fight},
                           {73, 'W', menu}, {74, 'H', menu}, {75, 'M', spell}};
  for (const TButton& b : menus) button(b.picture, b.letter, b.ground, 7);
  // The spells (197-211) and the fight mode's items (212-214), their highlights 18 on; the
  // submenus' frame (233-235).
  const char* spells = "TAPDXEFGOUHILRN";
  for (int i = 0; i < 15; ++i) button(197 + i, spells[i], spell, 18);
  button(212, 'R', fight, 18);
  button(213, 'C', fight, 18);
  button(214, 'B', menu, 18);
  for (int picture : {233, 234, 235}) button(picture, 0, frame, 0);
  drawn.emplace(128, Bar(Rgb(196, 40, 36)));  // hitpoints
  drawn.emplace(135, Bar(Rgb(60, 90, 210)));  // the second pair
  drawn.emplace(300, HeroHead());
  // Every other place holds a small frame piece.
  std::vector<TDrawnPicture> pictures;
  for (int id = 0; id < count; ++id) {
    auto at = drawn.find(id);
    pictures.push_back({"interface " + std::to_string(id), at != drawn.end() ? at->second : FramedLetter(0, frame, false, 8)});
  }
  return pictures;
}

}  // namespace sample
