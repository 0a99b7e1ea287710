// The character classes: the class block's 50 line templates, the defaults, and the class
// sounds chosen by their weights.
#include "characters/npc_class.h"

#include <algorithm>
#include <iterator>

#include "core/debug_log.h"
#include "core/message_box.h"
#include "core/parse_sentence.h"
#include "platform/files.h"
#include "platform/random.h"
#include "sound/sound_manager.h"

namespace {

// The class templates, tried in this order.
enum TClassLine {
  // The order here must be that of kClassTemplates, since ApplyLine takes the index FindTemplate
  // returns as a TClassLine. A new line needs its enumerator and its template at the same
  // position, or the lines after it are handled as their neighbours.
  kLineName, kLineWalk, kLineStill, kLineFight, kLineHit, kLineDie, kLineMagic, kLineEndClass,
  kLineAlignment, kLineHitpoints, kLineAiClass, kLineFightWalkSpeed, kLineFightSpeed, kLineAttack,
  kLineDefense, kLineSight, kLineHearing, kLineFightStill, kLineSecondStill, kLineShootStill,
  kLineShoot, kLineHead, kLineShield, kLineFightSound, kLineHitSound, kLineDieSound, kLineStatus,
  kLineArmor, kLineWeaponDamage, kLineWeaponDice, kLineMagicSpeed, kLineDexterity, kLineStrength,
  kLineIntelligence, kLineSuperstition, kLineCuriosity, kLineViolence, kLineLevel,
  kLineExperience, kLineSleep, kLineBlood, kLineSound, kLineAstralPoints, kLineFightWalk,
  kLineRun, kLineFightRun, kLineShootPositions, kLineWalkSpeed, kLineDefaultObject,
  kLineObjectRange,
};

// Words count from 0 and commas part them, which is where the word numbers in ApplyLine come from:
// in "set sound #,$,#" the numbers are words 2 and 4 and the name is word 3. Rewording a template
// shifts them.
constexpr const char* kClassTemplates[] = {
    "name $",
    "walk #,#,#,#,#",
    "still #,#,#,#,#",
    "fight #,#,#,#,#",
    "hit #,#,#,#,#",
    "die #,#,#,#,#",
    "magic #,#,#,#,#",
    "end class",
    "set allignment #",
    "set hitpoints #",
    "set aiclass #",
    "set fightwalkspeed #",
    "set fightspeed #",
    "set attack #",
    "set defense #",
    "set sight #",
    "set hearing #",
    "fight still #,#,#,#,#",
    "second still #,#,#,#,#",
    "shoot still #,#,#,#,#",
    "shoot #,#,#,#,#",
    "set head #",
    "set shield #",
    "set fight sound $",
    "set hit sound $",
    "set die sound $",
    "set status #",
    "set armor #",
    "set weapon damage #",
    "set weapon dice #",
    "set magicspeed #",
    "set dexterity #",
    "set strength #",
    "set intelligence #",
    "set superstition #",
    "set curiosity #",
    "set violence #",
    "set level #",
    "set experience #",
    "sleep #,#",
    "set blood #",
    "set sound #,$,#",
    "set astral points #",
    "fight walk  #,#,#,#,#",
    "run #,#,#,#,#",
    "fight run #,#,#,#,#",
    "shoot positions for action # are #,#,#,#,#,#,#,#,#,#",
    "set walk speed #",
    "set default inventory object # chance # max #",
    "set inventory object range min # max #",
};
// Checks the count only; two templates in swapped places would still compile.
static_assert(std::size(kClassTemplates) == 50, "the class templates");

// The templates that set the animations of one action in all five directions: the line, its
// action and the word of its first number.
struct TAnimationLine {
  int line;
  int action;
  // Equals the number of words ahead of the first number: 1 for "walk #", 2 for "fight still #".
  int firstWord;
};
// Sleep is not in this table because its line gives two directions, not five; the switch in
// ApplyLine handles it.
constexpr TAnimationLine kAnimationLines[] = {
    {kLineWalk, kActionWalk, 1},         {kLineStill, kActionStill, 1},
    {kLineFight, kActionFight, 1},       {kLineHit, kActionHit, 1},
    {kLineDie, kActionDie, 1},           {kLineMagic, kActionMagic, 1},
    {kLineFightStill, kActionFightStill, 2}, {kLineSecondStill, kActionSecondStill, 2},
    {kLineShootStill, kActionShootStill, 2}, {kLineShoot, kActionShoot, 1},
    {kLineFightWalk, kActionFightWalk, 2},   {kLineRun, kActionRun, 1},
    {kLineFightRun, kActionFightRun, 2},
};

}  // namespace

// Without a file the object just keeps its defaults. The file is neither opened nor closed here,
// and reading stops right after "end class", so the caller can go on with the next line.
CNpcClass::CNpcClass(const char* className, FILE* file, int objectTypes)
    : name(className ? className : ""), objectTypes_(objectTypes) {
  // The array has no initializer of its own, so each slot must get kNone before the lines are
  // applied; an action that the block leaves out would otherwise hold an undefined number.
  for (auto& action : animations)
    for (int32_t& animation : action) animation = kNone;
  // The block starts zeroed, but 0 counts as a set value for blood: CNpc::FinishDeath places
  // remains whenever it is not -1.
  statistics.head = statistics.shield = statistics.status = statistics.blood = -1;
  statistics.classFlags[0] = 0x07;
  statistics.classFlags[1] = 0xFA;
  for (uint8_t& digit : statistics.randomDigits) digit = static_cast<uint8_t>(plat::Random() % 10);
  if (!file) return;
  std::string line;
  bool ended = false;
  bool any = false;
  while (plat::ReadLine(file, line)) {
    any = true;
    if (ApplyLine(line)) {
      ended = true;
      break;
    }
  }
  // A file already at its end yields no line and raises no notice. A block cut off after its first
  // line does, and the lines read until then stay applied.
  if (!ended && any) NoticeBox("Missing 'end class' statement in dat file");
  // Must follow the last line read, because ChooseSound expects the sounds of one kind to stand
  // together.
  SortSounds();
}

// Takes consecutive words from `first` and leaves the other directions alone: "sleep 40,41" sets
// directions 0 and 1, while 2 to 4 keep what they had. `directions` must not exceed
// kNpcDirections.
void CNpcClass::SetAnimations(int action, const TParseSentence& words, int first, int directions) {
  for (int d = 0; d < directions; ++d) {
    const int number = words.Number(first + d);
    // A negative number counts as none.
    animations[action][d] = number < 0 ? kNone : number;
  }
}

// Names become sample indices while the class is read, so playing needs no lookup by name. Without
// a sound manager the result is kNone, so the manager has to exist before the classes are read.
int CNpcClass::SampleOf(const std::string& sampleName) const {
  // Names from the list stay inside the data folder.
  if (!plat::IsConfinedName(sampleName)) {
    DebugLog("Class %s: sample name %s leaves the data folder: no sound", name.c_str(), sampleName.c_str());
    return kNone;
  }
  return gSoundManager ? gSoundManager->RegisterSample(sampleName.c_str()) : kNone;
}

int CNpcClass::ApplyLine(const std::string& line) {
  TParseSentence words(line);
  const int which = words.FindTemplate(kClassTemplates);
  // A line that fits no template is skipped without a message and does not end the block.
  if (which < 0) return 0;
  // Animation lines are finished here and never reach the switch.
  for (const TAnimationLine& animation : kAnimationLines) {
    if (animation.line == which) {
      SetAnimations(animation.action, words, animation.firstWord, kNpcDirections);
      return 0;
    }
  }
  TNpcStatistics& s = statistics;
  // The cases that use `value` belong to templates with their number at the end: "set hitpoints
  // 40" has three words, so word 2 is read. The other cases pick their words by position.
  const int value = words.Number(words.Count() - 1);
  switch (which) {
    case kLineName: name = words.Word(1); break;
    // The 1 ends the constructor's reading loop.
    case kLineEndClass: return 1;
    case kLineAlignment: s.alignment = static_cast<uint8_t>(value); break;
    case kLineHitpoints: s.hitpoints = s.maxHitpoints = static_cast<int16_t>(value); break;
    case kLineAiClass: s.aiClass = static_cast<uint8_t>(value); break;
    // 10 stays 10, while 11 already becomes 12.
    case kLineFightWalkSpeed: s.fightWalkPause = static_cast<uint8_t>(value > 10 ? 12 : value); break;
    // Set writes the current and the base value alike, in 8 bits each, so the numbers of these
    // lines belong in 0 to 255.
    case kLineFightSpeed: s.fightSpeed.Set(value); break;
    case kLineAttack: s.attack.Set(value); break;
    case kLineDefense: s.defense.Set(value); break;
    case kLineSight: s.sight.Set(value); break;
    case kLineHearing: s.hearing.Set(value); break;
    case kLineHead: s.head = static_cast<int16_t>(value); break;
    case kLineShield: s.shield = static_cast<int16_t>(value); break;
    case kLineFightSound: fightSound = SampleOf(words.Word(3)); break;
    case kLineHitSound: hitSound = SampleOf(words.Word(3)); break;
    case kLineDieSound: dieSound = SampleOf(words.Word(3)); break;
    case kLineStatus: s.status = static_cast<int16_t>(value); break;
    case kLineArmor: s.armor.Set(value); break;
    case kLineWeaponDamage: s.weaponDamage.Set(value); break;
    case kLineWeaponDice: s.weaponDice.Set(value); break;
    case kLineMagicSpeed: s.magicSpeed.Set(value); break;
    case kLineDexterity: s.dexterity.Set(value); break;
    case kLineStrength: s.strength.Set(value); break;
    case kLineIntelligence: s.intelligence.Set(value); break;
    case kLineSuperstition: s.superstition.Set(value); break;
    case kLineCuriosity: s.curiosity.Set(value); break;
    case kLineViolence: s.violence.Set(value); break;
    case kLineLevel: s.level = static_cast<uint8_t>(value); break;
    case kLineExperience: s.experience = value; break;
    case kLineSleep: SetAnimations(kActionSleep, words, 1, 2); break;
    case kLineBlood: s.blood = static_cast<int16_t>(value); break;
    case kLineSound:
      // Kinds outside 0-23 are kept; no sound asks for them.
      sounds.push_back({words.Number(2), SampleOf(words.Word(3)), words.Number(4), 0});
      break;
    case kLineAstralPoints: s.astralPoints = s.maxAstralPoints = static_cast<int16_t>(value); break;
    case kLineShootPositions: {
      // The action becomes an array index below, so one outside 0 to 13 must be dropped before
      // anything is written.
      const int action = words.Number(4);
      if (action < 0 || action >= kNpcActions) {
        DebugLog("Class %s: shoot positions for action %d skipped", name.c_str(), action);
        break;
      }
      // The x and y pairs follow each other from word 6: direction 0 takes words 6 and 7,
      // direction 2 takes words 10 and 11.
      for (int d = 0; d < kNpcDirections; ++d)
        shootPositions[action][d] = {static_cast<int16_t>(words.Number(6 + 2 * d)),
                                     static_cast<int16_t>(words.Number(7 + 2 * d))};
      break;
    }
    case kLineWalkSpeed:
      // A step lasts 64 / speed ticks: 0 would divide by zero and over 32 running would make
      // steps of no ticks.
      if (value < 1 || value > kMaxWalkSpeed) {
        DebugLog("Class %s: walk speed %d outside 1-%d, %d kept", name.c_str(), value, kMaxWalkSpeed,
                 walkSpeed);
        break;
      }
      walkSpeed = static_cast<uint8_t>(value);
      break;
    case kLineDefaultObject: {
      const int type = words.Number(4);
      // With the constructor's default of 0 object types each type fails this test, so a class
      // made without that count gets no default objects.
      if (type < 0 || type >= objectTypes_) {
        DebugLog("Class %s: default object type %d is no object type: skipped", name.c_str(), type);
        break;
      }
      defaultObjects.push_back({type, words.Number(6), words.Number(8)});
      break;
    }
    case kLineObjectRange: {
      const int low = words.Number(5), high = words.Number(7);
      // Equal ends pass, so 5-5 is a valid range of one number. A refused range leaves both fields
      // as they were.
      if (low < 0 || low > high) {
        DebugLog("Class %s: inventory object range %d-%d skipped", name.c_str(), low, high);
        break;
      }
      objectRangeMin = low;
      objectRangeMax = high;
      break;
    }
    default: break;
  }
  return 0;
}

// Needed again after sounds are added through ApplyLine from outside the constructor, since that
// only appends. The sort is stable, so sounds of one kind keep their order in the list, which
// settles ties in ChooseSound.
void CNpcClass::SortSounds() {
  std::stable_sort(sounds.begin(), sounds.end(),
                   [](const TClassSound& a, const TClassSound& b) { return a.kind < b.kind; });
}

// Picks the sound whose share of the plays lags furthest behind its weight. With weights 70 and 30
// the first play takes the 70; then the scores are 70 - 100 = -30 and 30 - 0 = 30, so the second
// sound follows; at one play each, 20 against -20 brings the first back.
int CNpcClass::ChooseSound(int kind) const {
  const auto first = std::find_if(sounds.begin(), sounds.end(),
                                  [kind](const TClassSound& s) { return s.kind == kind; });
  if (first == sounds.end()) return -1;
  auto last = first;
  int64_t total = 0;
  for (; last != sounds.end() && last->kind == kind; ++last) total += last->playCount;
  int best = -1;
  // The share taken off is at most 100, so a sound with a weight of 0 or more always beats this
  // start value.
  int64_t bestScore = -1000;
  for (auto at = first; at != last; ++at) {
    // Before the first play there is no share to compute, and the test also keeps the division
    // from a total of 0.
    const int64_t score = total == 0 ? at->weight : at->weight - at->playCount * 100 / total;
    // Strictly greater, so on equal scores the earlier entry wins.
    if (score > bestScore) {
      best = static_cast<int>(at - sounds.begin());
      bestScore = score;
    }
  }
  return best;
}

void CNpcClass::PlaySoundOfKind(int owner, int kind, int x, int y, int z) {
  const int chosen = ChooseSound(kind);
  if (chosen < 0) return;
  TClassSound& sound = sounds[static_cast<size_t>(chosen)];
  if (gSoundManager) gSoundManager->PlaySampleAt(owner, sound.sample, x, y, z);
  // This count is what moves ChooseSound on to the next sound; it rises even without a sound
  // manager. It belongs to the class object, so the characters playing through it share one
  // rotation.
  ++sound.playCount;
}
