// The sample world generator: its options, the files it collects, and the kinds of content
// that add to them (each kind in a file of its own).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ram_file.h"
#include "platform/pixels.h"
#include "render/rle_sprite.h"
#include "sample/canvas.h"

namespace sample {

struct TSampleOptions {
  std::string folder;   // the working folder to write
  plat::PixelFormat format = plat::PixelFormat::Rgb565;  // of every picture
};

// The world's files, collected in memory under the game's names ("static\Packedb.0") and
// written where their bytes changed, so an unchanged world is left as it is.
class CSampleOutput {
 public:
  void Add(const std::string& name, std::vector<uint8_t> bytes);
  const std::map<std::string, std::vector<uint8_t>>& Files() const { return files_; }
  // Writes the files that differ from those in the folder. -> false when one cannot be
  // written; `written` counts the files written.
  bool WriteChanged(const std::string& folder, int* written) const;

 private:
  std::map<std::string, std::vector<uint8_t>> files_;
};

// A picture list built in memory with the game's own record writer, then handed to the
// output as its data and index files.
class CSamplePictureList {
 public:
  CSamplePictureList();
  // Appends a picture; -> its id.
  int AddSprite(const TRleSprite* sprite);
  int AddRaw(const std::vector<uint16_t>& pixels, int width, int height);
  int Count() { return file_.GetCount(); }
  void Store(CSampleOutput& output, const std::string& dataName, const std::string& indexName);

 private:
  TRamFile file_;
};

// A record file built in memory handed to the output as its data and index files.
void StoreRecordFile(TIndexedFile& file, CSampleOutput& output, const std::string& dataName,
                     const std::string& indexName);

// The drawn pictures of one kind, in list order.
struct TDrawnPicture {
  std::string name;
  TCanvas canvas;
};

// Floor tiles: 64 x 64 pictures, the first one the fallback floor.
std::vector<TDrawnPicture> DrawFloorTiles();
// Objects standing in the world, drawn as seen in the game's view.
std::vector<TDrawnPicture> DrawObjectPictures();
// The lever's picture at rest (0) and thrown (1): its object picture and its two frames.
TCanvas DrawLever(int thrown);
// The gate's picture closed (0) and open (1): its object picture and its two frames.
TCanvas DrawGate(int open);
// The text font's glyph pictures: the font's character table twice (two faces), 164 pictures.
std::vector<TDrawnPicture> DrawTextFontGlyphs();
// The number font's glyph pictures: the digits, "/", "+" and "D".
std::vector<TDrawnPicture> DrawNumberFontGlyphs();

// The interface's pictures of list 3, 0 to count - 1 (the number font's glyphs take their
// places 10 to 22): frame pieces, the menus' and spells' framed letters and highlights (27,
// 32, 69-82, 197-235), the head markers' bars 128 and 135 (56 x 10), the hero's head 300.
inline constexpr int kInterfacePictures = 301;
std::vector<TDrawnPicture> DrawInterfacePictures(int count);

// The game's picture lists ("static\Packedb.N" / "static\Packedi.N", N = 0 to 6) and
// animation lists ("static\aPackedb.N" / "static\aPackedi.N", N = 0, 1); lists 1 and 4 and
// animation lists 0 and 1 come with their own content.
void AddPictureLists(CSampleOutput& output, const TSampleOptions& options);
// Animation list 1 of the effects and objects, its pictures in picture list 1: the arrow (17,
// nine directions from level to straight up), the lever (40, two frames), the remains (41),
// the gate (42, closed and open); the records up to 42 that nothing names one-frame
// placeholders.
inline constexpr int kSampleArrowAnimation = 17;
inline constexpr int kSampleLeverAnimation = 40;
inline constexpr int kSampleRemainsAnimation = 41;
inline constexpr int kSampleGateAnimation = 42;
inline constexpr int kSampleLastEffectAnimation = kSampleGateAnimation;
void AddEffectAnimations(CSampleOutput& output, const TSampleOptions& options);
// "traps.dat": trap 0 the gate's lever (it locks the gate and stops the slit), trap 1 the
// wall's slit that shoots down the lane, trap 2 the teleport stone that sends its user to
// "start".
inline constexpr int kSampleLeverTrap = 0;
inline constexpr int kSampleSlitTrap = 1;
inline constexpr int kSampleStoneTrap = 2;
std::string SampleTrapsText();
void AddTraps(CSampleOutput& output);

// The loading screen's pictures: "tscherm.bmp" and "setup\0.bmp" to "setup\9.bmp".
void AddLoadingScreen(CSampleOutput& output);
// The inventory bundle "master.inv" of the three stores the game's store code makes.
void AddInventoryBundle(CSampleOutput& output, const std::string& folder);
// The twilight's colour ramp "gradsmal.tga".
void AddTwilightRamp(CSampleOutput& output);
// The options record "options.000".
void AddOptionsRecord(CSampleOutput& output, const TSampleOptions& options);

// The regions "region.000": one polygon around the island, named for its music.
inline constexpr const char* kSampleIslandRegion = "Island";
void AddRegions(CSampleOutput& output);
// The sounds under "wav\\" and their table "wav\\sound.dat".
void AddSounds(CSampleOutput& output);

// The eggs "eggs.000": one egg of two guards, alert, out on the island's open land far from
// the start (it waits for H or a hero coming near), at the named point "egg".
inline constexpr const char* kSampleEggClass = "guard";
void AddEggs(CSampleOutput& output);
// The console command files of a network game (RYN_NET): "nethost.txt" (connect 0, create
// session 2,sample, run) and "netjoin.txt" (connect 0, list sessions, join session 0, run).
inline constexpr const char* kSampleHostSetup = "nethost.txt";
inline constexpr const char* kSampleJoinSetup = "netjoin.txt";
void AddNetworkSetups(CSampleOutput& output);

// Everything, in order.
void GenerateSampleWorld(CSampleOutput& output, const TSampleOptions& options);

}  // namespace sample
