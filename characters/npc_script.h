// The NPC script language: its 66 commands (the template of each and the words its compiled
// line takes), the compiler of one line and of a character's whole script, and the turning of
// line numbers into word positions.
#pragma once

#include <cstdint>
#include <cstdio>

class CNpc;

// The command codes: the index of each command's template, and the first word of its line.
enum TScriptCode : int {
  kCodeName,
  kCodeSetLocation,
  kCodeMoveTo,
  kCodeChangeAction,
  kCodeWait,
  kCodeStartAnimation,
  kCodeResetAnimation,
  kCodeLook,
  kCodeReversePlay,
  kCodeWander,
  kCodeMoveToCoords,
  kCodeEndNpc,
  kCodeSetLoopPoint,
  kCodeSetHitpoints,
  kCodeSetAlignment,
  kCodeSetAiClass,
  kCodeRemove,
  kCodeGoto,
  kCodeObsolete,
  kCodeSetFightWalkSpeed,
  kCodeSetFightSpeed,
  kCodeSetAttack,
  kCodeSetDefense,
  kCodeSetSight,
  kCodeSetHearing,
  kCodeLockLocation,
  kCodeMoveToLocked,
  kCodeBeMoody,
  kCodeFollowNpc,
  kCodeMoodBored,
  kCodeMoodBloodlust,
  kCodeMoodConfused,
  kCodeMoodSleepy,
  kCodeMoodAlert,
  kCodeSetArmor,
  kCodeSetWeaponDamage,
  kCodeSetWeaponDice,
  kCodeSetMagicSpeed,
  kCodeSetGroup,
  kCodeSetDexterity,
  kCodeSetStrength,
  kCodeSetIntelligence,
  kCodeSetSuperstition,
  kCodeSetCuriosity,
  kCodeSetViolence,
  kCodeSetLevel,
  kCodeSetExperience,
  kCodeSleepFor,
  kCodeRetouchCreate,
  kCodeRetouchUse,
  kCodeSpeakWith,
  kCodeSpeakAbout,
  kCodeSleepType,
  kCodeUseObjectAt,
  kCodeKillAllLights,
  kCodeKillLightAt,
  kCodeMoodRabbit,
  kCodeEatFoodAt,
  kCodeReviveLights,
  kCodeKitchenAt,
  kCodeBeAware,
  kCodeLookForFood,
  kCodeMyHouse,
  kCodeSetDialog,
  kCodeEmotions,
  kCodeSetWalkSpeed,
  kScriptCodes
};

// A character's script compiles to at most this many words; the longest line takes 7.
constexpr int kMaxProgramWords = 4096;
constexpr int kLongestProgramLine = 7;

// The words of a compiled line of the code: 0 for a code that never stands in a program and
// for a number that is not a code.
int ProgramLineLength(int code);
// The command's template ("wait # frames"), null for a number that is not a code.
const char* ScriptTemplate(int code);

// Compiles one script line into `out` (room for kLongestProgramLine words). -> the words
// written (0 for a line that writes none: attributes, comments, failed look-ups), -1 for
// "end npc". Attribute lines change the character at once.
int CompileNpcLine(CNpc* npc, const char* line, uint16_t* out);
// Reads the character's script from the open file up to "end npc" (or the file's end) and,
// when it wrote any words, installs them as its program with goto and remove lines turned
// from line numbers into word positions. -> 1.
int CompileNpcScript(CNpc* npc, FILE* file);
// The word position of compiled line `line` of the character's program; a number beyond the
// last line, or a negative one, gives the program's length.
int LineToWordPosition(const CNpc* npc, int line);
