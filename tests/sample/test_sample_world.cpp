// The sample world generator: its lists open in the game's managers, every picture loads, the
// output is the same on every run and rewritten only where it changed, in either pixel format.
// With RYN_SAMPLE_SHEET naming a PNG file, a contact sheet of the pictures is written there.
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/animation_manager.h"
#include "core/image_manager.h"
#include "platform/dialogs/font.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/system.h"
#include "platform/types.h"
#include "render/ryn_font.h"
#include "sample/sample_characters.h"
#include "sample/sample_objects.h"
#include "tests/support/pictures.h"
#include "tests/support/png_writer.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kObjects = sample::kSampleTypeCount;
constexpr int kTiles = 7;

int RunSample(std::vector<std::string> args) {
  std::string error;
  auto child = plat::StartProcess({RYN_BINARY_DIR "/rynsample", std::move(args), ""}, &error);
  if (!child) {
    ADD_FAILURE() << error;
    return -1;
  }
  child->Wait(plat::kInfinite);
  return child->ExitCode();
}

std::map<std::string, std::vector<uint8_t>> ReadTree(const std::string& folder) {
  std::map<std::string, std::vector<uint8_t>> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::vector<uint8_t> bytes;
    plat::ReadWholeFile(entry.path().string(), bytes);
    files[fs::relative(entry.path(), folder).string()] = bytes;
  }
  return files;
}

// RGB of a 16-bit pixel.
void ToRgb(uint16_t p, bool rgb555, uint8_t* out) {
  int r = rgb555 ? (p >> 10) & 31 : (p >> 11) & 31;
  int g = rgb555 ? ((p >> 5) & 31) * 2 : (p >> 5) & 63;
  int b = p & 31;
  out[0] = static_cast<uint8_t>(r * 255 / 31);
  out[1] = static_cast<uint8_t>(g * 255 / 63);
  out[2] = static_cast<uint8_t>(b * 255 / 31);
}

// Tiles four at a time (so seams would show), objects twice their size on grey.
void WriteContactSheet(const std::string& path, const std::vector<std::vector<uint16_t>>& tiles,
                       const std::vector<std::pair<int, std::vector<uint16_t>>>& objects) {
  const int gap = 8, width = 1000, height = 2 * gap + 128 + gap + 2 * 128 + gap;
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3, 96);
  auto put = [&](int x, int y, uint16_t p) {
    if (x >= 0 && y >= 0 && x < width && y < height) ToRgb(p, false, &rgb[(static_cast<size_t>(y) * width + x) * 3]);
  };
  int x0 = gap;
  for (const auto& tile : tiles) {
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) put(x0 + x, gap + y, tile[(y % 64) * 64 + x % 64]);
    x0 += 128 + gap;
  }
  x0 = gap;
  for (const auto& [w, pixels] : objects) {
    int h = static_cast<int>(pixels.size()) / w;
    for (int y = 0; y < 2 * h; ++y)
      for (int x = 0; x < 2 * w; ++x) {
        uint16_t p = pixels[(y / 2) * w + x / 2];
        if (p) put(x0 + x, 2 * gap + 128 + y, p);
      }
    x0 += 2 * w + gap;
  }
  EXPECT_TRUE(testsupport::WritePng(path, width, height, rgb));
}

// Every file of the sample world, in name order.
std::vector<std::string> ExpectedFiles() {
  std::vector<std::string> names = {
      // The eggs, the attribute file and its free list with their packed forms, the twilight's
      // ramp, the locations, the inventory bundle, the shipped attribute file's copy, the
      // options record, the regions; the NPC list, the conversation list with its script and
      // the keeper's emotions; the traps.
      "convlist.dat", "dialog/greet.cnv", "eggs.000", "extfree.000", "extfree.cmp", "gradsmal.tga", "keeper.emo",
      "location.000", "master.inv", "npclist.dat", "objects.000", "objects.cmp", "objects.org", "options.000",
      "region.000",
      // The console command files that host and join a network game.
      "nethost.txt", "netjoin.txt",
      // The inventory stores that "master.inv" packs.
      "static/inventb.000", "static/inventi.000", "static/minventb.000", "static/minventi.000",
      "static/oinventb.000", "static/oinventi.000"};
  // The loading screen's pictures.
  for (int i = 0; i < 10; ++i) names.push_back("setup/" + std::to_string(i) + ".bmp");
  // Picture and animation lists, the object types with their cubes.
  for (const char* list : {"Packedb", "Packedi"})
    for (int i = 0; i < 7; ++i) names.push_back(std::string("static/") + list + "." + std::to_string(i));
  for (const char* list : {"aPackedb", "aPackedi"})
    for (int i = 0; i < 2; ++i) names.push_back(std::string("static/") + list + "." + std::to_string(i));
  names.insert(names.end(), {"static/collide.0", "static/collide.4", "static/objects.000", "traps.dat", "tscherm.bmp"});
  // NPC 0's clothing sprite set.
  names.insert(names.end(), {"vessa.bin", "vessa.idx", "vessa.key"});
  // The sounds: door and chest waves, the fighters', the fight loop, voices and the gulp, the
  // chimes, general ones, the sound table and the footsteps.
  names.insert(names.end(), {"wav/alarm.wav", "wav/chest_open.wav", "wav/chest_shut.wav", "wav/door_open.wav",
                             "wav/door_shut.wav", "wav/door_unlock.wav", "wav/fall.wav", "wav/fight1.wav",
                             "wav/grunt.wav", "wav/hear.wav", "wav/hurt1.wav", "wav/hurt2.wav", "wav/hurt3.wav",
                             "wav/mmmb.wav", "wav/mmmo.wav", "wav/mmmvessa.wav"});
  for (int i : {10, 11, 12, 4, 5, 6, 7, 8, 9}) names.push_back("wav/multi/sound" + std::to_string(i) + ".wav");
  names.insert(names.end(), {"wav/potion.wav", "wav/refuse.wav", "wav/shot.wav", "wav/sound.dat"});
  for (const char* ground : {"hard", "planks", "soft", "water"})
    for (const char* foot : {"l", "r"}) names.push_back(std::string("wav/step_") + ground + "_" + foot + ".wav");
  names.push_back("wav/swing.wav");
  // The map, packed, and the shipped world's copy.
  names.insert(names.end(), {"world.000", "world.cmp", "world.org"});
  std::sort(names.begin(), names.end());
  return names;
}

class SampleWorldTest : public ::testing::Test {
 protected:
  std::string World(const char* name) { return folder_.Path() + "/" + name; }
  testsupport::TempFolder folder_;
};

TEST_F(SampleWorldTest, TheGameOpensEveryListAndLoadsEveryPicture) {
  ASSERT_EQ(RunSample({World("w")}), 0);
  plat::SetCurrentFolder(World("w"));
  CImageManager images("static\\Packedb", "static\\Packedi", 9, 0x180);
  CAnimationManager animations("static\\aPackedb", "static\\aPackedi", &images, 4, 0xC);
  EXPECT_EQ(images.GetPictureCount(5), 0);
  // Animation list 1 up to the gate, its frames the pictures of list 1: nine arrows, the
  // lever's and the gate's two frames, the remains, a placeholder for each other number.
  ASSERT_EQ(animations.GetAnimationCount(1), sample::kSampleLastEffectAnimation + 1);
  for (int id = 0; id < animations.GetAnimationCount(1); ++id) {
    const TAnimationDescriptor* animation = animations.GetAnimation(1, anim_lock(&animations, id, 1, 1));
    ASSERT_NE(animation, nullptr) << id;
    EXPECT_EQ(animation->pictureList, 1);
    const bool twoFrames = id == sample::kSampleLeverAnimation || id == sample::kSampleGateAnimation;
    EXPECT_EQ(animation->frameCount, id == sample::kSampleArrowAnimation ? 9 : twoFrames ? 2 : 1) << id;
    for (int f = 0; f < animation->frameCount; ++f)
      ASSERT_NE(images.GetPicture(1, animation->Frame(f).PictureSlot())->image, nullptr) << id;
  }
  EXPECT_EQ(images.GetPictureCount(1), sample::kSampleLastEffectAnimation + 1 + 8 + 1 + 1);
  // The class animations: five directions an action (a sleeper's two), their frames the figures
  // of list 4, standing (48 x 80), lying (80 x 48) or falling (96 x 80).
  ASSERT_EQ(animations.GetAnimationCount(0), sample::SampleClassAnimationCount());
  int frames = 0;
  for (int id = 0; id < animations.GetAnimationCount(0); ++id) {
    const TAnimationDescriptor* animation = animations.GetAnimation(0, anim_lock(&animations, id, 0, 1));
    ASSERT_NE(animation, nullptr) << id;
    EXPECT_EQ(animation->pictureList, 4);
    for (int f = 0; f < animation->frameCount; ++f, ++frames) {
      EXPECT_EQ(animation->Frame(f).PictureId(), frames) << id;
      const TPictureDescriptor* figure = images.GetPicture(4, animation->Frame(f).PictureSlot());
      ASSERT_NE(figure, nullptr);
      ASSERT_NE(figure->image, nullptr);
      // Lying down, a dying figure is twice as wide; a sleeper is turned on its side.
      EXPECT_EQ(figure->width, animation->Frame(f).Width());
      EXPECT_TRUE((figure->width == 48 && figure->height == 80) || (figure->width == 96 && figure->height == 80) ||
                  (figure->width == 80 && figure->height == 48))
          << figure->width << "x" << figure->height;
    }
  }
  EXPECT_EQ(images.GetPictureCount(4), frames);
  // The fonts' glyphs: run-length pictures as tall as the face's cell.
  // List 3 holds the interface's pictures, the number font's glyphs among them.
  ASSERT_EQ(images.GetPictureCount(kNumberFontList), sample::kInterfacePictures);
  for (int bar : {128, 135}) {
    const TPictureDescriptor* picture = images.GetPicture(kNumberFontList, images.LockPicture(kNumberFontList, bar));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 56);
    EXPECT_EQ(picture->height, 10);
  }
  ASSERT_EQ(images.GetPictureCount(kTextFontList), kTextFontPictures);
  struct Glyphs {
    int list, first, count;
  } fonts[] = {{kNumberFontList, kNumberFontFirst, kNumberFontGlyphs}, {kTextFontList, 0, kTextFontPictures}};
  for (auto [list, first, count] : fonts)
    for (int id = first; id < first + count; ++id) {
      TPictureDescriptor* glyph = images.GetPicture(list, images.LockPicture(list, id));
      ASSERT_NE(glyph, nullptr);
      ASSERT_NE(glyph->image, nullptr) << list << " " << id;
      EXPECT_EQ(glyph->flags, kPictureRle);
      EXPECT_EQ(glyph->height, plat::kFontLineHeight);
      EXPECT_GT(glyph->width, 1);
    }

  std::vector<std::vector<uint16_t>> tiles;
  ASSERT_EQ(images.GetPictureCount(2), kTiles);
  for (int id = 0; id < kTiles; ++id) {
    TPictureDescriptor* tile = images.GetPicture(2, images.LockPicture(2, id));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->flags, 0);
    EXPECT_EQ(tile->width, 64);
    EXPECT_EQ(tile->height, 64);
    EXPECT_EQ(tile->imageBytes, 8192);
    tiles.emplace_back(tile->RawPixels(), tile->RawPixels() + 64 * 64);
  }
  std::vector<std::pair<int, std::vector<uint16_t>>> objects;
  ASSERT_EQ(images.GetPictureCount(0), kObjects);
  for (int id = 0; id < kObjects; ++id) {
    TPictureDescriptor* object = images.GetPicture(0, images.LockPicture(0, id));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->flags, kPictureRle);
    EXPECT_EQ(object->width, object->image->Width());
    std::vector<uint16_t> pixels = testsupport::DecodeSprite(object->image);
    size_t opaque = pixels.size() - std::count(pixels.begin(), pixels.end(), 0);
    EXPECT_GT(opaque, pixels.size() / 6) << "object " << id;
    EXPECT_LT(opaque, pixels.size()) << "object " << id << " has no transparent outline";
    objects.emplace_back(object->width, pixels);
  }
  if (auto sheet = plat::GetSetting("RYN_SAMPLE_SHEET")) WriteContactSheet(*sheet, tiles, objects);
}

TEST_F(SampleWorldTest, RunsGiveTheSameFilesAndRewriteOnlyWhatChanged) {
  ASSERT_EQ(RunSample({World("a")}), 0);
  ASSERT_EQ(RunSample({World("b")}), 0);
  auto first = ReadTree(World("a"));
  EXPECT_EQ(first, ReadTree(World("b")));
  std::vector<std::string> names;
  for (const auto& [name, bytes] : first) names.push_back(name);
  EXPECT_EQ(names, ExpectedFiles());

  const fs::path kept = World("a") + "/static/Packedb.0";
  const fs::path spoilt = World("a") + "/static/Packedi.2";
  auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
  fs::last_write_time(kept, old);
  plat::WriteWholeFile(spoilt.string(), "x", 1);
  fs::remove(World("a") + "/static/aPackedb.1");
  ASSERT_EQ(RunSample({World("a")}), 0);
  EXPECT_EQ(ReadTree(World("a")), first);
  EXPECT_EQ(fs::last_write_time(kept), old);
}

TEST_F(SampleWorldTest, EitherPixelFormat) {
  ASSERT_EQ(RunSample({World("c"), "--555"}), 0);
  ASSERT_EQ(RunSample({World("d")}), 0);
  auto rgb555 = ReadTree(World("c"));
  auto rgb565 = ReadTree(World("d"));
  const std::string tiles = "static/Packedb.2";
  ASSERT_EQ(rgb555[tiles].size(), rgb565[tiles].size());
  EXPECT_NE(rgb555[tiles], rgb565[tiles]);
  bool high565 = false;
  for (size_t i = 0; i + 1 < rgb555[tiles].size(); i += 2) {
    EXPECT_EQ(rgb555[tiles][i + 1] & 0x80, 0) << "pixel " << i / 2 << " passes 15 bits";
    high565 = high565 || (rgb565[tiles][i + 1] & 0x80);
    if (HasFailure()) break;
  }
  EXPECT_TRUE(high565);
  EXPECT_EQ(rgb555["static/Packedi.0"].size(), rgb565["static/Packedi.0"].size());
}

TEST_F(SampleWorldTest, AskedWrongItShowsItsUsage) {
  EXPECT_EQ(RunSample({}), 2);
  EXPECT_EQ(RunSample({"a", "b"}), 2);
  EXPECT_EQ(RunSample({"--565", "a"}), 2);
}

}  // namespace
