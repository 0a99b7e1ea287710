// The sample world's characters: small figures drawn for each class in five directions (their
// faces and strides tell the directions apart) as picture list 4 with a cube template per
// picture and the class animations of animation list 0; the clothing sprite set "vessa" of
// layered parts; and the NPC list "npclist.dat" with the classes and characters.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/animation_manager.h"
#include "core/character_sprite_set.h"
#include "core/image_manager.h"
#include "core/little_endian.h"
#include "core/ram_file.h"
#include "sample/sample_characters.h"
#include "world/cube_manager.h"

namespace sample {

namespace {

constexpr int kFigureList = 4;
constexpr int kClassAnimationList = 0;

// The drawn parts of a figure, one layer of the sprite set each.
enum TLayer : int { kLayerBody = 1, kLayerClothes = 2, kLayerHead = 4, kLayerAll = 7, kLayerWeapon = 8, kLayerShield = 16 };

struct TLook {
  TColour skin, tunic, trousers, shoes, hair;
  bool helmet;
  bool apron;
};

const TLook kHeroLook{Rgb(232, 186, 150), Rgb(58, 92, 172), Rgb(92, 66, 44), Rgb(46, 34, 28), Rgb(222, 184, 92), false,
                      false};
const TLook kGuardLook{Rgb(214, 168, 128), Rgb(150, 42, 40), Rgb(70, 70, 80), Rgb(38, 38, 42), Rgb(80, 56, 36), true,
                       false};
const TLook kVillagerLook{Rgb(224, 176, 136), Rgb(86, 128, 62), Rgb(110, 84, 56), Rgb(60, 44, 30), Rgb(120, 72, 40),
                          false, true};

// A pose: the swing of the legs (-1 to 1, arms against them), how high the body bobs, how far
// it leans forward, and the raised arm of the second still pose.
struct TPose {
  float swing = 0;
  float bob = 0;
  float lean = 0;
  float raise = 0;
};

TPose Still() { return {}; }
TPose SecondStill(int frame) { return TPose{0, 0, 0, frame == 0 ? 1.0f : 0.5f}; }
TPose Walk(int frame) {
  const float swing = std::cos(frame * kPi / 2);
  return TPose{swing, frame % 2 ? 1.0f : 0.0f, 0.05f, 0};
}
TPose Run(int frame) {
  const float swing = 1.6f * std::cos(frame * kPi / 2);
  return TPose{swing, frame % 2 ? 3.0f : 0.0f, 0.25f, 0};
}
// Fighting: the weapon arm raised and brought down; hit: thrown back; dying: sinking down.
TPose Fight(int frame) { return TPose{0.3f, 0, 0.15f, frame % 4 < 2 ? 1.0f : 0.2f}; }
TPose Hit(int frame) { return TPose{0, frame ? 0.5f : 1.0f, -0.3f, 0}; }
TPose Die(int frame) { return TPose{0, -3.0f * static_cast<float>(frame), 0.2f * static_cast<float>(frame), 0}; }
TPose FightStill(int) { return TPose{0, 0, 0.1f, 0.6f}; }
TPose FightWalk(int frame) {
  TPose pose = Walk(frame);
  pose.raise = 0.6f;
  return pose;
}
TPose FightRun(int frame) {
  TPose pose = Run(frame);
  pose.raise = 0.6f;
  return pose;
}

// One figure standing on (fx, fy), looking in direction d (0 up/back, 1 up-left, 2 left,
// 3 down-left, 4 down/front), of the layers asked for.
void DrawFigure(TCanvas& c, float fx, float fy, int d, const TPose& pose, const TLook& look, int layers) {
  static constexpr float kSide[5] = {0.0f, 0.65f, 1.0f, 0.65f, 0.0f};
  const float s = kSide[d];
  const bool front = d >= 3, back = d <= 1;
  const float facing = d == 0 || d == 4 ? 0.0f : -1.0f;  // to the screen's left
  const float lean = pose.lean * facing * 10;
  const float hipY = fy - 24 - pose.bob, shoulderY = fy - 44 - pose.bob;
  // Legs: apart sideways seen from the front, swinging along the facing seen from the side;
  // a lifted foot shows the stride from the front.
  auto leg = [&](int side) {
    const float stride = pose.swing * side;
    const float footX = fx + side * 4.0f * (1 - s) + facing * stride * 9 * s;
    const float lift = std::max(0.0f, -stride) * 4 * (1 - s) + (s > 0 && std::fabs(stride) < 0.1f ? 1.0f : 0.0f);
    const float hipX = fx + side * 3.5f * (1 - s) + lean * 0.3f;
    c.Line(hipX, hipY, footX, fy - 3 - lift, 5.0f, look.trousers);
    c.FillEllipse(footX + facing * 2 * s, fy - 1.5f - lift, 3.5f, 2.0f,
                  [&](float nx, float ny, float, float) { return Shade(look.shoes, TVector{nx, ny, Dome(nx, ny) + 0.3f}); });
  };
  auto arm = [&](int side, bool clothes) {
    const float swing = -pose.swing * side;
    const float shoulderX = fx + side * 8.0f * (1 - s) + lean;
    float handX = shoulderX + side * 1.5f * (1 - s) + facing * swing * 7 * s;
    float handY = fy - 27 - pose.bob - std::fabs(swing) * 2;
    if (pose.raise > 0 && side == 1) {
      handX = shoulderX + 4 * (1 - s) + facing * 3;
      handY = shoulderY - 10 * pose.raise;
    }
    if (clothes) {
      const float elbowX = (shoulderX + handX) / 2, elbowY = (shoulderY + handY) / 2;
      c.Line(shoulderX, shoulderY, elbowX, elbowY, 4.5f, Scale(look.tunic, 0.9f));
    } else {
      c.Line(shoulderX, shoulderY, handX, handY, 3.5f, look.skin);
      c.FillEllipse(handX, handY, 2.2f, 2.2f, [&](float, float, float, float) { return look.skin; });
    }
  };
  auto torso = [&](bool clothes) {
    const float cx = fx + lean * 0.7f, cy = fy - 35 - pose.bob;
    const float rx = 8.5f - 2.5f * s, ry = 11.5f;
    if (!clothes) {
      c.FillEllipse(cx, cy, rx - 1, ry - 1, [&](float nx, float ny, float, float) {
        return Shade(look.skin, TVector{nx, ny, Dome(nx, ny) + 0.2f});
      });
      return;
    }
    c.FillEllipse(cx, cy, rx, ry, [&](float nx, float ny, float, float y) {
      TColour cloth = std::fabs(y - (hipY - 1)) < 1.2f ? Rgb(60, 40, 24) : look.tunic;  // the belt
      if (look.apron && front && std::fabs(nx) < 0.45f && ny > -0.1f) cloth = Rgb(214, 204, 176);
      return Shade(cloth, TVector{nx, ny, Dome(nx, ny) + 0.2f}, 0.1f);
    });
  };
  auto head = [&]() {
    const float hx = fx + lean + facing * s * 1.5f, hy = fy - 55 - pose.bob;
    c.FillEllipse(hx, hy, 6.5f, 7.0f, [&](float nx, float ny, float, float) {
      return Shade(look.skin, TVector{nx, ny, Dome(nx, ny) + 0.2f});
    });
    // Hair (or a helmet): all of the head from behind, its top from the front, the back half
    // in profile.
    const TColour cap = look.helmet ? Rgb(150, 150, 160) : look.hair;
    c.FillEllipse(hx, hy - 1, 7.0f, 7.5f, [&](float nx, float ny, float, float) {
      const float toward = nx * facing;  // above 0 toward the face
      // Turned half away (up-left), the cheek toward the facing side still shows.
      const bool cheek = d == 1 && toward > 0.45f && ny > -0.1f;
      const bool covered = back ? ny < 0.7f && !cheek : front && s == 0 ? ny < -0.35f : (ny < -0.35f || toward < -0.2f);
      if (!covered) return TColour{};
      return Shade(cap, TVector{nx, ny, Dome(nx, ny) + 0.2f}, look.helmet ? 0.7f : 0.1f);
    });
    if (back) return;
    // The face: two eyes from the front, one and a nose in profile.
    const TColour eye = Rgb(30, 30, 40);
    if (d == 4) {
      c.FillEllipse(hx - 2.5f, hy + 0.5f, 1.0f, 1.1f, [&](float, float, float, float) { return eye; });
      c.FillEllipse(hx + 2.5f, hy + 0.5f, 1.0f, 1.1f, [&](float, float, float, float) { return eye; });
      c.Line(hx - 1.5f, hy + 4, hx + 1.5f, hy + 4, 1.0f, Rgb(150, 70, 60));
    } else if (d == 3) {
      c.FillEllipse(hx - 3.8f, hy + 0.5f, 1.0f, 1.1f, [&](float, float, float, float) { return eye; });
      c.FillEllipse(hx + 0.8f, hy + 0.5f, 1.0f, 1.1f, [&](float, float, float, float) { return eye; });
      c.Line(hx - 3.0f, hy + 4, hx - 0.5f, hy + 4, 1.0f, Rgb(150, 70, 60));
    } else {
      c.FillEllipse(hx - 4.2f, hy + 0.3f, 1.0f, 1.1f, [&](float, float, float, float) { return eye; });
      c.FillEllipse(hx - 7.0f, hy + 2.0f, 1.4f, 1.2f, [&](float nx, float ny, float, float) {
        return Shade(look.skin, TVector{nx, ny, 1});
      });
    }
  };
  // Back to front: the far leg and arm, the torso, the near ones, the head.
  if (layers & kLayerBody) {
    leg(1);
    leg(-1);
    arm(-1, false);
    torso(false);
    arm(1, false);
  }
  if (layers & kLayerClothes) {
    torso(true);
    arm(-1, true);
    arm(1, true);
  }
  if (layers & kLayerHead) head();
  // A sword in the near hand, a round shield on the far arm.
  auto hand = [&](int side, float* hx, float* hy) {
    const float swing = -pose.swing * side, shoulderX = fx + side * 8.0f * (1 - s) + lean;
    *hx = shoulderX + side * 1.5f * (1 - s) + facing * swing * 7 * s;
    *hy = fy - 27 - pose.bob - std::fabs(swing) * 2;
    if (pose.raise > 0 && side == 1) {
      *hx = shoulderX + 4 * (1 - s) + facing * 3;
      *hy = shoulderY - 10 * pose.raise;
    }
  };
  float hx = 0, hy = 0;
  if (layers & kLayerWeapon) {
    hand(1, &hx, &hy);
    c.Line(hx, hy, hx + 4 + facing * 6, hy - 22, 2.5f, Rgb(210, 214, 222));
    c.Line(hx - 4, hy, hx + 4, hy, 2.0f, Rgb(150, 120, 40));
  }
  if (layers & kLayerShield) {
    hand(-1, &hx, &hy);
    c.FillEllipse(hx, hy - 4, 7.0f - 3 * s, 8.0f, [&](float nx, float ny, float, float) {
      return Shade(Rgb(150, 40, 36), TVector{nx, ny, Dome(nx, ny) + 0.3f}, 0.3f);
    });
  }
}

// The animations of a class: its actions' frame counts and poses.
struct TAction {
  const char* line;  // the class line's word
  int frames;
  TPose (*pose)(int frame);
};
TPose StillFrame(int) { return Still(); }
const TAction kHeroActions[] = {{"still", 1, StillFrame}, {"second still", 2, SecondStill}, {"walk", 4, Walk},
                                {"run", 4, Run},           {"fight", 4, Fight},             {"hit", 2, Hit},
                                {"die", 4, Die},           {"fight still", 1, FightStill},  {"fight walk ", 4, FightWalk},
                                {"fight run", 4, FightRun}};
const TAction kPlainActions[] = {{"still", 1, StillFrame}, {"walk", 4, Walk}};

struct TClass {
  const char* name;
  const TLook* look;
  const TAction* actions;
  int actionCount;
  const char* statistics;  // the class's own "set" lines
};
// The heroes fight: their hit points, attack and defence, weapon and armour, speeds, the
// second pair and the head of the heads panel.
const char* const kHeroStatistics =
    "set hitpoints 40\nset attack 12\nset defense 8\nset weapon damage 2\nset weapon dice 1\nset armor 1\n"
    "set fightspeed 10\nset magicspeed 20\nset astral points 20\nset head 300\n";
const TClass kClasses[] = {
    {"hero", &kHeroLook, kHeroActions, 10, kHeroStatistics},
    {"guard", &kGuardLook, kPlainActions, 2, "set hitpoints 20\n"},
    {"villager", &kVillagerLook, kPlainActions, 2, "set hitpoints 20\n"},
};

// The class pictures: 48 x 80, the feet at (24, 72).
constexpr int kFigureWidth = 48;
constexpr int kFigureHeight = 80;
constexpr float kFigureFootX = 24;
constexpr float kFigureFootY = 72;

// The cube of every class picture: its foot point (from the cube, as the characters take it)
// lands between the feet.
constexpr TCube kFigureCube{12, 76, 0, 16, 56, 16, 0, 0, 0};

void Store(TIndexedFile& file, CSampleOutput& output, const std::string& dataName, const std::string& indexName) {
  std::vector<uint8_t> records, data;
  const int count = file.GetCount();
  if (count > 0) file.ReadRecords(0, count, records, data);
  output.Add(indexName, std::move(records));
  output.Add(dataName, std::move(data));
}

// The sprite set's parts: drawn on a 64 x 96 canvas whose feet stand on the set's foot point.
constexpr int kPartWidth = 64;
constexpr int kPartHeight = 96;
constexpr int kPartFootX = 32;
constexpr int kPartFootY = 88;

}  // namespace

std::string SampleClassLines() {
  std::string text;
  int animation = 0;
  for (const TClass& c : kClasses) {
    text += std::string("new class ") + c.name + "\n";
    for (int a = 0; a < c.actionCount; ++a) {
      text += c.actions[a].line;
      for (int d = 0; d < 5; ++d) text += (d ? "," : " ") + std::to_string(animation++);
      text += "\n";
    }
    text += std::string("set allignment 1\n") + c.statistics + "set sight 10\nset hearing 6\nset walk speed 8\nend class\n";
  }
  return text;
}

void AddCharacterPictures(CSampleOutput& output, const TSampleOptions& options) {
  TRamFile pictures(kPictureRecordBytes, 0);
  pictures.Open("wb+");
  TRamFile animations(kAnimationRecordBytes, kAnimationOffsetField);
  animations.Open("wb+");
  std::vector<uint8_t> cubes;
  for (const TClass& c : kClasses)
    for (int a = 0; a < c.actionCount; ++a)
      for (int d = 0; d < 5; ++d) {
        std::vector<TAnimationFrame> frames;
        for (int f = 0; f < c.actions[a].frames; ++f) {
          TCanvas canvas(kFigureWidth, kFigureHeight);
          DrawFigure(canvas, kFigureFootX, kFigureFootY, d, c.actions[a].pose(f), *c.look, kLayerAll);
          std::vector<uint16_t> pixels = canvas.ToPixels16(options.format);
          TRleSpritePtr sprite(EncodeRleSprite(pixels.data(), kFigureWidth, kFigureHeight));
          const int id = CImageManager::AppendPicture(pictures, sprite.get());
          frames.emplace_back(id, kFigureWidth, kFigureHeight, 0, 0, 0, 0);
          uint8_t cube[kCubeTemplateBytes];
          EncodeCube(kFigureCube, cube);
          cubes.insert(cubes.end(), cube, cube + kCubeTemplateBytes);
        }
        CAnimationManager::AppendAnimation(animations, kFigureList, frames);
      }
  Store(pictures, output, "static\\Packedb.4", "static\\Packedi.4");
  Store(animations, output, "static\\aPackedb.0", "static\\aPackedi.0");
  output.Add("static\\collide.4", std::move(cubes));
}

int SampleClassAnimationCount() {
  int count = 0;
  for (const TClass& c : kClasses) count += 5 * c.actionCount;
  return count;
}

void AddSpriteSet(CSampleOutput& output) {
  // The set's cube puts the composed frames' foot point here in the work area.
  const int footX = kVessaFootX, footY = kVessaFootY;
  struct TKeyState {
    char state;
    TPose (*pose)(int frame);
    int frames;
  };
  // The states of every composed action: still, walk, run, fight, hit, die, fight still,
  // fight walk; the weapon and shield of a fight run have a state of their own (Z).
  const TKeyState states[] = {{'B', StillFrame, 1}, {'A', Walk, 4}, {'C', Run, 4},       {'M', Fight, 4},
                              {'D', Hit, 2},        {'E', Die, 4},  {'N', FightStill, 1}, {'G', FightWalk, 4},
                              {'Z', FightRun, 4}};
  // Body, clothes and head of code 0; the sword's weapon layer (its code's third letter, A)
  // and the shield's layer (S), neither drawn while dying.
  const struct {
    char layer;
    int mask;
    char code;
  } layers[] = {{'A', kLayerBody, '0'}, {'B', kLayerClothes, '0'}, {'D', kLayerHead, '0'}, {'C', kLayerWeapon, 'A'},
                {'E', kLayerShield, 'S'}};
  TRamFile parts(kSpritePartRecordBytes, 0);
  parts.Open("wb+");
  std::string keys = "Max size 320,320\n";
  for (const TKeyState& state : states)
    for (const auto& layer : layers) {
      // The body, clothes and head of a fight run are the run's; a dying figure has no arms.
      const bool armed = layer.code != '0';
      // A fight walk's body is the walk's (its key is written with A).
      if ((state.state == 'Z' && !armed) || (state.state == 'E' && armed) || (state.state == 'G' && layer.layer == 'A'))
        continue;
      const int first = parts.GetCount();
      for (int d = 0; d < 5; ++d)
        for (int f = 0; f < state.frames; ++f) {
          TCanvas canvas(kPartWidth, kPartHeight);
          DrawFigure(canvas, kPartFootX, kPartFootY, d, state.pose(f), kHeroLook, layer.mask);
          // The set's pixels are RGB565: the game converts them for RGB555 as it composes.
          const std::vector<uint16_t> pixels = canvas.ToPixels16(plat::PixelFormat::Rgb565);
          int x0 = kPartWidth, y0 = kPartHeight, x1 = -1, y1 = -1;
          for (int y = 0; y < kPartHeight; ++y)
            for (int x = 0; x < kPartWidth; ++x)
              if (pixels[static_cast<size_t>(y * kPartWidth + x)]) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
              }
          if (x1 < 0) x0 = y0 = x1 = y1 = 0;
          const int w = x1 - x0 + 1, h = y1 - y0 + 1;
          std::vector<uint8_t> data(static_cast<size_t>(w * h) * 2);
          for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
              StoreLe16(&data[static_cast<size_t>((y * w + x) * 2)], pixels[static_cast<size_t>((y0 + y) * kPartWidth + x0 + x)]);
          uint8_t record[kSpritePartRecordBytes] = {};
          StoreLe16(record + 8, static_cast<uint16_t>(footX - kPartFootX + x0));
          StoreLe16(record + 10, static_cast<uint16_t>(footY - kPartFootY + y0));
          StoreLe16(record + 12, static_cast<uint16_t>(w));
          StoreLe16(record + 14, static_cast<uint16_t>(h));
          parts.WriteRecord(parts.GetCount(), record, data.data(), static_cast<int>(data.size()));
        }
      keys += std::string("K") + state.state + layer.layer + layer.code + "," + std::to_string(first) + "," +
              std::to_string(parts.GetCount() - 1) + "\n";
    }
  Store(parts, output, "vessa.bin", "vessa.idx");
  output.Add("vessa.key", std::vector<uint8_t>(keys.begin(), keys.end()));
}

}  // namespace sample

namespace sample {

std::string SampleNpcList() {
  std::string text = SampleClassLines();
  const char* const heroes[kSampleHeroes] = {"The vessa", "The orlin", "The brask", "Hero 3",
                                             "Hero 4",    "Hero 5",    "Hero 6",    "Hero 7"};
  for (int i = 0; i < kSampleHeroes; ++i) {
    text += i == 0 ? std::string("new cloth npc \"") + heroes[i] + "\" from " + kSampleHeroClass + " using clothing vessa\n"
                   : std::string("new npc \"") + heroes[i] + "\" from " + kSampleHeroClass + "\n";
    // The party's leader stands on "start" and waits there; the second player's hero (the
    // sample's sessions are for two) on the open land beyond the yard's wall, out of its walks.
    if (i == 0)
      text += "set location start\nset loop point\nwait 200 frames\n";
    else if (i == 1)
      text += "set location poach\nset loop point\nwait 200 frames\n";
    text += "end npc\n";
  }
  for (const char* name : {"guard1", "guard2"}) text += std::string("new npc ") + name + " from " + kSampleGuardClass + "\nend npc\n";
  for (const char* name : {"villager1", "villager2"})
    text += std::string("new npc ") + name + " from " + kSampleVillagerClass + "\nend npc\n";
  return text;
}

void AddNpcList(CSampleOutput& output) {
  const std::string text = SampleNpcList();
  output.Add("npclist.dat", std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace sample
