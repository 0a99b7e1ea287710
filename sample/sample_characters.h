// The sample world's characters: the class figures and their animations, the clothing sprite
// set of NPC 0, and the NPC list.
#pragma once

#include <string>

#include "sample/sample_world.h"

namespace sample {

// Picture list 4 (the class figures, 48 x 80 each), their cube templates "static\collide.4"
// and animation list 0 (five directions per action: hero still, second still, walk, run;
// villager still, walk; guard and poacher still, walk, fight, hit, die, fight still, fight walk).
void AddCharacterPictures(CSampleOutput& output, const TSampleOptions& options);
int SampleClassAnimationCount();
// The class blocks of "npclist.dat": "hero", "guard", "villager" of alignment 1, "poacher" of
// alignment 2.
std::string SampleClassLines();
// The remains of a fallen fighter (animation 41 of list 1): 96 x 80, the feet as the figures'.
TCanvas DrawRemains();

// The sprite set "vessa.bin", "vessa.idx", "vessa.key": layers A body, B clothes, D head, of
// code "0", for the states still (B), walk (A) and run (C), five equal runs each, their feet
// on the foot point the set's cube gives its composed frames.
inline constexpr int kVessaFootX = 98;
inline constexpr int kVessaFootY = 130;
void AddSpriteSet(CSampleOutput& output);

// "npclist.dat": the classes, then the eight heroes (NPC i is player i's hero, NPC 0 "The
// vessa" clothed), then guard1, guard2, villager1, villager2, the lamplighter (NPC 12), the
// keeper (NPC 13) and the poacher (NPC 14), each with its script.
inline constexpr const char* kSampleHeroClass = "hero";
inline constexpr const char* kSampleGuardClass = "guard";
inline constexpr const char* kSampleVillagerClass = "villager";
inline constexpr const char* kSamplePoacherClass = "poacher";
inline constexpr int kSampleHeroes = 8;
inline constexpr int kSampleLamplighter = 12;
inline constexpr int kSampleKeeper = 13;
inline constexpr int kSamplePoacher = 14;
inline constexpr int kSampleListCharacters = 15;
std::string SampleNpcList();
void AddNpcList(CSampleOutput& output);

// "convlist.dat" with the conversation "greet" and its script "dialog\greet.cnv"; the
// keeper's emotion file "keeper.emo" (mode 0, "Robbed" at -0.5, "Thief!" at -1, "Hmm." at 0).
inline constexpr const char* kSampleConversation = "greet";
inline constexpr const char* kSampleTheftTrigger = "Robbed";
inline constexpr const char* kSampleKeeperEmotions = "keeper.emo";
std::string SampleGreetScript();
void AddConversations(CSampleOutput& output);

}  // namespace sample
