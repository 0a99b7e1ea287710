// The NPC script compiler: each line of a character's script matched against the command
// table and written as its program words, or carried out at once (attributes, names, the
// home region, dialogs, the emotion file); names resolved to indexes, jumps to word positions.
#include "characters/npc_script.h"

#include <string>

#include "characters/conversation_manager.h"
#include "characters/emotion_actor.h"
#include "characters/npc.h"
#include "characters/npc_manager.h"
#include "characters/npc_program.h"
#include "core/call_log.h"
#include "core/debug_log.h"
#include "core/message_box.h"
#include "core/parse_sentence.h"
#include "platform/files.h"
#include "world/location_list.h"
#include "world/region_manager.h"

namespace {

// Where each operand of a compiled line comes from: the number at that word of the line, or
// one of these.
enum : int8_t {
  kZero = -1,         // 0 (a counter that starts at nothing done)
  kNotStarted = -2,   // -1
  kAgain = -3,        // the operand before it once more (a countdown and its start)
  kSlotHigh = -4,     // the high half of the 32-bit slot at word 5
  kSlotLow = -5,      // its low half
  kLooked = -6,       // a name looked up by the line's own rule
};

struct TCommand {
  const char* pattern;
  int16_t words;
  int8_t operands[kLongestProgramLine - 1] = {};
};

// The command table: code = index.
constexpr TCommand kCommands[kScriptCodes] = {
    {"name $", 0},
    {"set location $", 2, {kLooked}},
    {"move to $", 2, {kLooked}},
    {"change action to #", 2, {3}},
    {"wait # frames", 3, {1, kAgain}},
    {"start animation for # frames", 3, {3, kAgain}},
    {"reset animation", 1},
    {"look #", 2, {1}},
    {"reverse play animation for # frames", 3, {4, kAgain}},
    {"wander #", 3, {1, kZero}},
    {"move to coords #,#", 3, {3, 4}},
    {"end npc", 0},
    {"set loop point", 1},
    {"set hitpoints #", 0},
    {"set allignment # ", 0},
    {"set aiclass #", 0},
    {"remove #", 2, {1}},
    {"goto #", 2, {1}},
    {"obsolete", 0},
    {"set fightwalkspeed #", 0},
    {"set fightspeed #", 0},
    {"set attack #", 0},
    {"set defense #", 0},
    {"set sight #", 0},
    {"set hearing #", 0},
    {"lock location", 1},
    {"move to locked location", 1},
    {"be moody #", 3, {2, kNotStarted}},
    {"follow npc #", 2, {2}},
    {"set mood bored", 1},
    {"set mood bloodlust", 1},
    {"set mood confused", 1},
    {"set mood sleepy", 1},
    {"set mood alert", 1},
    {"set armor #", 0},
    {"set weapon damage #", 0},
    {"set weapon dice #", 0},
    {"set magicspeed #", 0},
    {"set group #", 2, {2}},
    {"set dexterity #", 0},
    {"set strength #", 0},
    {"set intelligence #", 0},
    {"set superstition #", 0},
    {"set curiosity #", 0},
    {"set violence #", 0},
    {"set level #", 0},
    {"set experience #", 0},
    {"sleep for # frames", 3, {2, kZero}},
    {"create object retoucher index #", 2},
    {"use object retoucher index #", 2},
    {"speak with $ about $", 4, {kLooked, kLooked, kZero}},
    {"speak about with partners about $", 4},
    {"sleep type is # position is #,#,# cell is #,#", 7, {3, 6, 7, 8, 11, 12}},
    {"use object at #,#,# and mark for retouch id #", 6, {3, 4, kSlotHigh, kSlotLow, 11}},
    {"kill all lights", 1},
    {"kill light at #,#,# and mark for retouch id #", 6, {3, 4, kSlotHigh, kSlotLow, 11}},
    {"set mood rabbit", 1},
    {"eat food at #,#,# and mark for retouch id #", 6, {3, 4, kSlotHigh, kSlotLow, 11}},
    {"revive lights", 1},
    {"kitchen is at cell #,#", 3, {4, 5}},
    {"be aware of player", 3, {kZero, kZero}},
    {"look for food", 1},
    {"my house is region $", 0},
    {"set dialog #,$,$", 0},
    {"npc emotions are in $", 0},
    {"set walk speed #", 0},
};

// The templates alone, in table order, for the parser.
struct TPatterns {
  const char* list[kScriptCodes];
  constexpr TPatterns() : list() {
    for (int i = 0; i < kScriptCodes; ++i) list[i] = kCommands[i].pattern;
  }
};
constexpr TPatterns kPatterns;

constexpr int kDialogSlots = 4;

// A number of the line, cut to a 16-bit word.
uint16_t Word(const TParseSentence& s, int i) { return static_cast<uint16_t>(s.Number(i)); }

// The statistic pair a "set ... #" line writes, null for a code that sets none.
TStatPair* PairOf(TNpcStatistics& stats, int code) {
  switch (code) {
    case kCodeSetFightSpeed: return &stats.fightSpeed;
    case kCodeSetAttack: return &stats.attack;
    case kCodeSetDefense: return &stats.defense;
    case kCodeSetSight: return &stats.sight;
    case kCodeSetHearing: return &stats.hearing;
    case kCodeSetArmor: return &stats.armor;
    case kCodeSetWeaponDamage: return &stats.weaponDamage;
    case kCodeSetWeaponDice: return &stats.weaponDice;
    case kCodeSetMagicSpeed: return &stats.magicSpeed;
    case kCodeSetDexterity: return &stats.dexterity;
    case kCodeSetStrength: return &stats.strength;
    case kCodeSetIntelligence: return &stats.intelligence;
    case kCodeSetSuperstition: return &stats.superstition;
    case kCodeSetCuriosity: return &stats.curiosity;
    case kCodeSetViolence: return &stats.violence;
    default: return nullptr;
  }
}

int FindLocation(const CNpc* npc, const std::string& name) {
  const CLocationList* locations = npc->Links().locations;
  return locations ? locations->FindByName(name.c_str()) : -1;
}

int FindNpc(const CNpc* npc, const std::string& name) {
  const CNpcManager* npcs = npc->Links().npcs;
  return npcs ? npcs->FindNpcByName(name.c_str()) : -1;
}

// The lines that write no words: attributes and the character's descriptions. An
// attribute's number is the line's last word.
void CarryOut(CNpc* npc, int code, const TParseSentence& s) {
  TNpcStatistics& stats = npc->stats;
  const int number = s.Number(s.Count() - 1);
  if (TStatPair* pair = PairOf(stats, code)) {
    pair->Set(number);
    return;
  }
  switch (code) {
    case kCodeName:
      npc->name = s.Word(1);
      break;
    case kCodeSetHitpoints:
      stats.hitpoints = stats.maxHitpoints = static_cast<int16_t>(number);
      break;
    case kCodeSetAlignment:
      stats.alignment = static_cast<uint8_t>(number);
      break;
    case kCodeSetAiClass:
      stats.aiClass = static_cast<uint8_t>(number);
      break;
    case kCodeSetFightWalkSpeed:
      stats.fightWalkPause = static_cast<uint8_t>(number);
      break;
    case kCodeSetLevel:
      stats.level = static_cast<uint8_t>(number);
      break;
    case kCodeSetExperience:
      stats.experience = number;
      break;
    case kCodeSetWalkSpeed: {
      // A step lasts 64 / speed ticks: a speed outside 1-32 keeps the old one.
      const int speed = number;
      if (speed < 1 || speed > CNpcClass::kMaxWalkSpeed) {
        DebugLog("Walk speed %d for npc %s refused, %d kept", speed, npc->name.c_str(), npc->walkSpeed);
        break;
      }
      npc->walkSpeed = static_cast<uint8_t>(speed);
      break;
    }
    case kCodeObsolete:
    case kCodeRetouchCreate:
    case kCodeRetouchUse:
      NoticeBox("Nada for %s", s.Line().c_str());
      break;
    case kCodeMyHouse: {
      const int region = gRegions ? gRegions->FindByName(s.Word(4).c_str()) : -1;
      if (region < 0) {
        NoticeBox("Unknown region %s", s.Word(4).c_str());
        break;
      }
      npc->flags |= kNpcWatchesHouse;
      npc->houseRegion = region;
      break;
    }
    case kCodeSetDialog: {
      const int slot = s.Number(2);
      if (slot < 0 || slot >= kDialogSlots) break;
      const int partner = FindNpc(npc, s.Word(3));
      if (partner < 0)
        NoticeBox("Failed to find npc %s", s.Word(3).c_str());
      else
        npc->conversationPartners[slot] = partner;
      npc->conversationNames[slot] = s.Word(4);
      break;
    }
    case kCodeEmotions: {
      auto actor = std::make_unique<TEmotionActor>();
      if (!actor->Load(s.Word(4).c_str())) ErrorBox("Failed to load emotion actor %s", s.Word(4).c_str());
      npc->emotionActor = std::move(actor);
      npc->feelings.clear();
      break;
    }
    default:
      break;
  }
}

}  // namespace

int ProgramLineLength(int code) { return code >= 0 && code < kScriptCodes ? kCommands[code].words : 0; }

const char* ScriptTemplate(int code) { return code >= 0 && code < kScriptCodes ? kCommands[code].pattern : nullptr; }

int CompileNpcLine(CNpc* npc, const char* line, uint16_t* out) {
  const TParseSentence s(line ? line : "");
  const int code = s.FindTemplate(kPatterns.list);
  // Comments, blank and misspelt lines cost nothing.
  if (code < 0) return 0;
  if (code == kCodeEndNpc) return -1;
  const TCommand& command = kCommands[code];
  // Lines that write nothing: attributes and descriptions carried out now, the retoucher's
  // lines (inserted at run time only) refused, and the speak-about line.
  if (code == kCodeSpeakAbout) return 0;
  if (command.words == 0 || code == kCodeRetouchCreate || code == kCodeRetouchUse) {
    CarryOut(npc, code, s);
    return 0;
  }
  // The names of the line: the locations, or the partner and the conversation.
  uint16_t looked[2] = {};
  if (code == kCodeSetLocation || code == kCodeMoveTo) {
    const int location = FindLocation(npc, s.Word(2));
    if (location < 0) {
      NoticeBox("Unknown location %s", s.Word(2).c_str());
      return 0;
    }
    looked[0] = static_cast<uint16_t>(location);
  } else if (code == kCodeSpeakWith) {
    // Both look-ups are reported, the conversation's first.
    const int conversation = gConversationManager ? gConversationManager->FindConversation(s.Word(4).c_str()) : -1;
    const int partner = FindNpc(npc, s.Word(2));
    if (conversation < 0) NoticeBox("Failed to find conversation %s", s.Word(4).c_str());
    if (partner < 0) NoticeBox("Failed to find npc %s", s.Word(2).c_str());
    if (conversation < 0 || partner < 0) return 0;
    looked[0] = static_cast<uint16_t>(partner);
    looked[1] = static_cast<uint16_t>(conversation);
  }
  out[0] = static_cast<uint16_t>(code);
  int names = 0;
  const int32_t slot = s.Number(5);
  for (int i = 1; i < command.words; ++i) {
    const int from = command.operands[i - 1];
    switch (from) {
      case kZero: out[i] = 0; break;
      case kNotStarted: out[i] = static_cast<uint16_t>(-1); break;
      case kAgain: out[i] = out[i - 1]; break;
      case kSlotHigh: out[i] = static_cast<uint16_t>(slot >> 16); break;  // the high half first
      case kSlotLow: out[i] = static_cast<uint16_t>(slot & 0xFFFF); break;
      case kLooked: out[i] = looked[names++]; break;
      default: out[i] = Word(s, from); break;
    }
  }
  return command.words;
}

int CompileNpcScript(CNpc* npc, FILE* file) {
  RecordCall("CompileNpcScript(%d)", npc ? npc->GetNumber() : -1);
  if (!npc || !file) return 0;
  uint16_t words[kMaxProgramWords];
  int count = 0, wanted = 0;
  std::string line;
  // 1 and 2. Line after line up to "end npc"; a script too long is cut at a line boundary.
  while (plat::ReadLine(file, line)) {
    uint16_t compiled[kLongestProgramLine];
    const int n = CompileNpcLine(npc, line.c_str(), compiled);
    if (n < 0) break;
    wanted += n;
    if (count + n > kMaxProgramWords) continue;
    for (int i = 0; i < n; ++i) words[count + i] = compiled[i];
    count += n;
  }
  if (wanted > count) NoticeBox("Script for npc %s too long (%d words)", npc->name.c_str(), wanted);
  // 3. Nothing compiled leaves the program as it was.
  if (count == 0) return 1;
  npc->SetProgram(words, count);
  // 4. Jumps address compiled lines: their numbers become word positions.
  for (int at = 0; at < npc->programLength;) {
    const int code = npc->program[at];
    const int length = ProgramLineLength(code);
    if (length == 0) break;
    if (code == kCodeGoto || code == kCodeRemove)
      npc->program[at + 1] = static_cast<uint16_t>(LineToWordPosition(npc, static_cast<int16_t>(npc->program[at + 1])));
    at += length;
  }
  return 1;
}

void CNpc::InsertProgramLine(const char* line) {
  RecordCall("CNpc::InsertProgramLine(%d,%s)", number_, line);
  uint16_t words[kLongestProgramLine];
  if (CompileNpcLine(this, line, words) > 0) ::InsertProgramLine(this, programLength, words);
}

int LineToWordPosition(const CNpc* npc, int line) {
  const int length = npc ? npc->programLength : 0;
  if (line < 0) return length;
  int at = 0;
  for (int i = 0; i < line && at < length; ++i) {
    const int words = ProgramLineLength(npc->program[at]);
    if (words == 0) return length;
    at += words;
  }
  return at < length ? at : length;
}
