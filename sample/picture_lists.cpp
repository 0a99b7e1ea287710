// The game's picture and animation lists of the sample world: floor tiles in list 2, object
// pictures in list 0, the number font in list 3, the text font in list 6, the other lists empty
// until their pictures are drawn (the characters' list 4 and animation list 0 come with the
// characters).
#include <cstdio>
#include <string>

#include "render/ryn_font.h"
#include "sample/sample_world.h"

namespace sample {

namespace {

constexpr int kPictureLists = 7;    // lists 7 and 8 are filled by the game while it runs
constexpr int kAnimationLists = 2;  // lists 2 and 3 likewise
constexpr int kObjectList = 0;
constexpr int kFloorList = 2;
constexpr int kTextFontList = 6;
constexpr int kCharacterList = 4;
constexpr int kCharacterAnimationList = 0;
constexpr int kEffectList = 1;  // picture list 1 and animation list 1

std::string Numbered(const char* base, int n) { return std::string(base) + "." + std::to_string(n); }

}  // namespace

void AddPictureLists(CSampleOutput& output, const TSampleOptions& options) {
  CSamplePictureList lists[kPictureLists];
  for (const TDrawnPicture& tile : DrawFloorTiles()) {
    lists[kFloorList].AddRaw(tile.canvas.ToPixels16(options.format), tile.canvas.Width(),
                             tile.canvas.Height());
  }
  for (const TDrawnPicture& object : DrawObjectPictures()) {
    std::vector<uint16_t> pixels = object.canvas.ToPixels16(options.format);
    TRleSpritePtr sprite(EncodeRleSprite(pixels.data(), object.canvas.Width(), object.canvas.Height()));
    if (sprite) lists[kObjectList].AddSprite(sprite.get());
  }
  auto addSprites = [&](CSamplePictureList& list, const std::vector<TDrawnPicture>& pictures) {
    for (const TDrawnPicture& picture : pictures) {
      std::vector<uint16_t> pixels = picture.canvas.ToPixels16(options.format);
      TRleSpritePtr sprite(EncodeRleSprite(pixels.data(), picture.canvas.Width(), picture.canvas.Height()));
      if (sprite) list.AddSprite(sprite.get());
    }
  };
  // List 3: the interface's pictures, the number font's glyphs in their places among them.
  const std::vector<TDrawnPicture> interface = DrawInterfacePictures(kInterfacePictures);
  const std::vector<TDrawnPicture> glyphs = DrawNumberFontGlyphs();
  addSprites(lists[kNumberFontList], {interface.begin(), interface.begin() + kNumberFontFirst});
  addSprites(lists[kNumberFontList], glyphs);
  addSprites(lists[kNumberFontList], {interface.begin() + kNumberFontFirst + static_cast<long>(glyphs.size()), interface.end()});
  addSprites(lists[kTextFontList], DrawTextFontGlyphs());
  for (int n = 0; n < kPictureLists; ++n)
    if (n != kCharacterList && n != kEffectList) lists[n].Store(output, Numbered("static\\Packedb", n), Numbered("static\\Packedi", n));
  for (int n = 0; n < kAnimationLists; ++n) {
    if (n == kCharacterAnimationList || n == kEffectList) continue;
    output.Add(Numbered("static\\aPackedb", n), {});
    output.Add(Numbered("static\\aPackedi", n), {});
  }
}

}  // namespace sample
