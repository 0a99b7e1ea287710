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
#include "sample/sample_map.h"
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
const TLook kPoacherLook{Rgb(200, 150, 110), Rgb(92, 70, 40), Rgb(58, 74, 44), Rgb(40, 30, 22), Rgb(40, 32, 26), false,
                         false};

// A pose: the swing of the legs (-1 to 1, arms against them), how high the body bobs, how far
// it leans forward, and the raised arm of the second still pose.
struct TPose {
  float swing = 0;
  float bob = 0;
  float lean = 0;
  float raise = 0;
  float fall = 0;  // 0 upright to 1 lying on its back (drawn by DrawPosedFigure)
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
// Fighting: the arm raised high, brought down in a lunge, back; the stance of the fight; its
// walk, crouched; a blow taken, thrown back; a fall backwards to the ground.
TPose Fight(int frame) {
  constexpr TPose kFrames[4] = {{0.4f, 0, -0.1f, 1.0f}, {0.6f, 0, 0.1f, 1.2f}, {0.8f, -2, 0.35f, 0.2f}, {0.3f, 0, 0.1f, 0}};
  return kFrames[frame % 4];
}
TPose FightStill(int) { return TPose{0.35f, -1, 0.1f, 0.4f}; }
TPose FightWalk(int frame) {
  TPose pose = Walk(frame);
  pose.bob -= 2;
  pose.lean = 0.15f;
  pose.raise = 0.4f;
  return pose;
}
TPose Hit(int frame) { return TPose{-0.2f, 0, frame == 0 ? -0.35f : -0.2f, 0}; }
TPose Die(int frame) {
  TPose pose{0, 0, -0.1f, 0};
  pose.fall = frame / 3.0f;
  return pose;
}
// The fight's run: the run with the weapon arm held up.
TPose FightRun(int frame) {
  TPose pose = Run(frame);
  pose.raise = 0.4f;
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

// A figure in its pose; a falling one is drawn upright, then tipped backwards about its feet
// (to the right of the screen, by the fall's quarter turn).
void DrawPosedFigure(TCanvas& c, float fx, float fy, int d, const TPose& pose, const TLook& look, int layers) {
  if (pose.fall <= 0) {
    DrawFigure(c, fx, fy, d, pose, look, layers);
    return;
  }
  TCanvas upright(c.Width(), c.Height());
  DrawFigure(upright, fx, fy, d, pose, look, layers);
  const float a = pose.fall * kPi / 2, ca = std::cos(a), sa = std::sin(a);
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x) {
      // The upright pixel that turns onto (x, y).
      const float dx = x + 0.5f - fx, dy = y + 0.5f - fy;
      const int ux = static_cast<int>(std::floor(fx + dx * ca + dy * sa)), uy = static_cast<int>(std::floor(fy - dx * sa + dy * ca));
      if (upright.Inside(ux, uy)) c.Plot(x, y, upright.At(ux, uy));
    }
}

// The animations of a class: its actions' frame counts and poses, the strike of a blow, a
// wider picture for the actions that fall down, and their directions (a sleeper lies on one of
// two sides, its figure turned on its back).
struct TAction {
  const char* line;  // the class line's word
  int frames;
  TPose (*pose)(int frame);
  int strike = 0;  // the action ticks left when the blow falls
  bool wide = false;
  int directions = 5;
  bool lying = false;
};
TPose StillFrame(int) { return Still(); }
// The heroes fight as the fighters do, and run in a fight too.
const TAction kHeroActions[] = {{"still", 1, StillFrame},       {"second still", 2, SecondStill}, {"walk", 4, Walk},
                                {"run", 4, Run},                 {"fight", 4, Fight, 1},           {"hit", 2, Hit},
                                {"die", 4, Die, 0, true},        {"fight still", 1, FightStill},  {"fight walk ", 4, FightWalk},
                                {"fight run", 4, FightRun}};
const TAction kPlainActions[] = {{"still", 1, StillFrame}, {"walk", 4, Walk}};
const TAction kVillagerActions[] = {{"still", 1, StillFrame}, {"walk", 4, Walk}, {"sleep", 1, StillFrame, 0, false, 2, true}};
// The fighters' actions: their blows fall on the third of four frames.
const TAction kFighterActions[] = {{"still", 1, StillFrame},           {"walk", 4, Walk},          {"fight", 4, Fight, 1},
                                   {"hit", 2, Hit},                   {"die", 4, Die, 0, true},   {"fight still", 1, FightStill},
                                   {"fight walk ", 4, FightWalk}};

// Each class's block: the values of its lines after the animations.
constexpr const char* kPlainValues = "set allignment 1\nset hitpoints 20\nset sight 10\nset hearing 6\nset walk speed 8\n";
// The fighters': the guards' and, of alignment 2, the poacher's; the blood is their remains.
constexpr const char* kFighterValues =
    "set aiclass 6\nset attack 10\nset sight 6\nset hearing 10\nset weapon damage 2\nset weapon dice 1\n"
    "set armor 1\nset blood 41\nset walk speed 8\nset fight sound swing.wav\nset hit sound grunt.wav\n"
    "set die sound fall.wav\n";
constexpr const char* kGuardValues = "set allignment 1\nset hitpoints 20\nset sound 20,hear.wav,1\nset sound 22,alarm.wav,1\n";
constexpr const char* kPoacherValues = "set allignment 2\nset hitpoints 12\n";
// The heroes', after the plain ones: their hit points, attack and defence, weapon and armour,
// speeds, the second pair and the head of the heads panel.
constexpr const char* kHeroValues =
    "set hitpoints 40\nset attack 12\nset defense 8\nset weapon damage 2\nset weapon dice 1\nset armor 1\n"
    "set fightspeed 10\nset magicspeed 20\nset astral points 20\nset head 300\n";

struct TClass {
  const char* name;
  const TLook* look;
  const TAction* actions;
  int actionCount;
  const char* values;
  const char* moreValues = "";
};
const TClass kClasses[] = {
    {"hero", &kHeroLook, kHeroActions, 10, kPlainValues, kHeroValues},
    {"guard", &kGuardLook, kFighterActions, 7, kGuardValues, kFighterValues},
    {"villager", &kVillagerLook, kVillagerActions, 3, kPlainValues},
    {"poacher", &kPoacherLook, kFighterActions, 7, kPoacherValues, kFighterValues},
};

// The class pictures: 48 x 80, the feet at (24, 72).
constexpr int kFigureWidth = 48;
constexpr int kWideFigureWidth = 96;  // a figure lying down reaches past its feet by its height
constexpr int kFigureHeight = 80;
constexpr float kFigureFootX = 24;
constexpr float kFigureFootY = 72;

// The cube of every class picture: its foot point (from the cube, as the characters take it)
// lands between the feet.
constexpr TCube kFigureCube{12, 76, 0, 16, 56, 16, 0, 0, 0};
// A sleeper's picture is the figure turned on its side, 80 x 48; its cube puts the foot point
// at the middle of the body, (40, 40).
constexpr TCube kLyingCube{28, 44, 0, 16, 20, 16, 0, 0, 0};

// The figure turned a quarter: its head to the left (side 0) or to the right (side 1).
TCanvas Lying(const TCanvas& upright, int side) {
  TCanvas turned(upright.Height(), upright.Width());
  for (int y = 0; y < upright.Height(); ++y)
    for (int x = 0; x < upright.Width(); ++x) {
      const int tx = side == 0 ? y : upright.Height() - 1 - y, ty = side == 0 ? upright.Width() - 1 - x : x;
      turned.At(tx, ty) = upright.At(x, y);
    }
  return turned;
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
      for (int d = 0; d < c.actions[a].directions; ++d) text += (d ? "," : " ") + std::to_string(animation++);
      text += "\n";
    }
    text += std::string(c.values) + c.moreValues + "end class\n";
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
      for (int d = 0; d < c.actions[a].directions; ++d) {
        const TAction& action = c.actions[a];
        std::vector<TAnimationFrame> frames;
        for (int f = 0; f < action.frames; ++f) {
          TCanvas upright(action.wide ? kWideFigureWidth : kFigureWidth, kFigureHeight);
          // A sleeper lies face up.
          DrawPosedFigure(upright, kFigureFootX, kFigureFootY, action.lying ? 4 : d, action.pose(f), *c.look, kLayerAll);
          const TCanvas canvas = action.lying ? Lying(upright, d) : upright;
          std::vector<uint16_t> pixels = canvas.ToPixels16(options.format);
          TRleSpritePtr sprite(EncodeRleSprite(pixels.data(), canvas.Width(), canvas.Height()));
          const int id = CImageManager::AppendPicture(pictures, sprite.get());
          // Drawn mirrored, a wide picture keeps its feet where they were.
          frames.emplace_back(id, canvas.Width(), canvas.Height(), 0, 0,
                              static_cast<int16_t>(action.wide ? kFigureWidth - kWideFigureWidth : 0), 0);
          uint8_t cube[kCubeTemplateBytes];
          EncodeCube(action.lying ? kLyingCube : kFigureCube, cube);
          cubes.insert(cubes.end(), cube, cube + kCubeTemplateBytes);
        }
        CAnimationManager::AppendAnimation(animations, kFigureList, frames, action.strike);
      }
  StoreRecordFile(pictures, output, "static\\Packedb.4", "static\\Packedi.4");
  StoreRecordFile(animations, output, "static\\aPackedb.0", "static\\aPackedi.0");
  output.Add("static\\collide.4", std::move(cubes));
}

TCanvas DrawRemains() {
  // The poacher fallen on its back in a dark pool, as its last frame of dying shows it.
  TCanvas c(kWideFigureWidth, kFigureHeight);
  c.FillEllipse(52, 72, 38, 6, [](float nx, float ny, float, float) {
    return Shade(Rgb(96, 16, 14), TVector{nx * 0.3f, ny * 0.3f, 1}, 0.5f);
  });
  DrawPosedFigure(c, kFigureFootX, kFigureFootY, 4, Die(3), kPoacherLook, kLayerAll);
  return c;
}

int SampleClassAnimationCount() {
  int count = 0;
  for (const TClass& c : kClasses)
    for (int a = 0; a < c.actionCount; ++a) count += c.actions[a].directions;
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
  // A fight without a weapon has states of its own (Q, P).
  const TKeyState states[] = {{'B', StillFrame, 1}, {'A', Walk, 4}, {'C', Run, 4},       {'M', Fight, 4},
                              {'D', Hit, 2},        {'E', Die, 4},  {'N', FightStill, 1}, {'G', FightWalk, 4},
                              {'Z', FightRun, 4},   {'Q', Fight, 4}, {'P', FightStill, 1}};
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
      const bool unarmed = state.state == 'Q' || state.state == 'P';
      if ((state.state == 'Z' && !armed) || (state.state == 'E' && armed) || (state.state == 'G' && layer.layer == 'A') ||
          (unarmed && layer.layer == 'C'))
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
  StoreRecordFile(parts, output, "vessa.bin", "vessa.idx");
  output.Add("vessa.key", std::vector<uint8_t>(keys.begin(), keys.end()));
}

}  // namespace sample

namespace sample {

namespace {

// A script line that walks to a cell of the island: its sprite origin, the class figures' foot
// point that far above it.
std::string MoveToCell(int column, int row) {
  const TSampleNamedPoint cell{"", column, row};
  return "move to coords " + std::to_string(cell.X() - int(kFigureFootX)) + "," +
         std::to_string(cell.Y() - int(kFigureFootY)) + "\n";
}

// The lamplighter's sleeping place: on the bed's point, on the ground, in the bed's walk-grid
// cell (a free one: no furniture stands there).
std::string SleepingPlaceLine() {
  const TSampleNamedPoint* bed = FindSampleNamedPoint("bed");
  const int x = bed->X(), y = bed->Y();
  return "sleep type is 0 position is " + std::to_string(x) + "," + std::to_string(y) + ",0 cell is " +
         std::to_string((x + y) / 64) + "," + std::to_string(y / 64) + "\n";
}

std::string Npc(const std::string& name, const char* npcClass, const std::string& script) {
  return "new npc " + name + " from " + npcClass + "\n" + script + "end npc\n";
}

}  // namespace

static_assert(kSampleKeeper == kSampleJugOwner, "the jug is the keeper's");

std::string SampleNpcList() {
  std::string text = SampleClassLines();
  const char* const heroes[kSampleHeroes] = {"The vessa", "The orlin", "The brask", "Hero 3",
                                             "Hero 4",    "Hero 5",    "Hero 6",    "Hero 7"};
  // The heroes take their places and wait there: NPC 0 on "start", the others on "hero1" to
  // "hero7".
  for (int i = 0; i < kSampleHeroes; ++i) {
    const std::string place = i == 0 ? kSampleLocationStart : "hero" + std::to_string(i);
    const std::string script = "set location " + place + "\nset loop point\nwait 200 frames\n";
    text += i == 0 ? std::string("new cloth npc \"") + heroes[i] + "\" from " + kSampleHeroClass + " using clothing vessa\n" +
                         script + "end npc\n"
                   : Npc(std::string("\"") + heroes[i] + "\"", kSampleHeroClass, script);
  }
  // guard1 walks from the gate across the yard and back to the cell inside the gate (so the
  // gate stays free for those who come through it); guard2 wanders the yard and looks out
  // east, to the wall's slit.
  text += Npc("guard1", kSampleGuardClass,
              "set location gate\nset loop point\n" + MoveToCell(22, 16) + "wait 40 frames\n" + MoveToCell(18, 20) +
                  "look 4\nwait 40 frames\n");
  text += Npc("guard2", kSampleGuardClass,
              "set location yard\nlock location\nset loop point\nwander 2\nmove to locked location\nlook 6\n"
              "wait 60 frames\n");
  // The villagers come from the landing and the lane east of the yard, through the gate, to
  // meet at the well, greet each other and go home again; villager2 then stands in the lane
  // the wall's slit shoots down. A frame's wait after the walk keeps each off its speak-with
  // line until it has arrived: a conversation starts for partners on those lines, wherever
  // they are.
  text += Npc("villager1", kSampleVillagerClass,
              "set location Landing\nset loop point\nmove to well\nwait 1 frames\nspeak with villager2 about greet\n"
              "wait 200 frames\nmove to Landing\nwait 300 frames\n");
  text += Npc("villager2", kSampleVillagerClass,
              "set location lane\nset hitpoints 40\nset loop point\nmove to well\nwait 1 frames\n"
              "speak with villager1 about greet\nmove to lane\nwait 30 frames\nwait 200 frames\nmove to lane\n"
              "wait 300 frames\n");
  // The lamplighter puts out the lamps near its bed, sleeps, lights them again, comes back to
  // its bed (the loaf is in sight from there, not from the lamps in the yard), eats and
  // strolls; the keeper minds the jug from its stall.
  text += Npc("lamplighter", kSampleVillagerClass,
              "set location bed\nset sight 10\n" + SleepingPlaceLine() +
                  "set loop point\nkill all lights\nsleep for 600 frames\nrevive lights\nmove to bed\nlook for food\n"
                  "wander 2\n");
  text += Npc("keeper", kSampleVillagerClass,
              std::string("set location stall\nset sight 8\nnpc emotions are in ") + kSampleKeeperEmotions +
                  "\nset loop point\nwait 200 frames\n");
  // The poacher roams the land by the guards' egg.
  text += Npc("poacher", kSamplePoacherClass, "set location poach\nlock location\nset loop point\nwander 8\nmove to locked location\n");
  return text;
}

void AddNpcList(CSampleOutput& output) {
  const std::string text = SampleNpcList();
  output.Add("npclist.dat", std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace sample
