// The NPC list "npclist.dat": its class blocks and characters read in two passes (the second
// hands each character its script), the clothing sprite sets, and the world editor's
// rewrites of single lines through "npclist.tmp".
#include <strings.h>

#include <cstdio>

#include "characters/npc_manager.h"
#include "characters/npc_script.h"
#include "core/animation_manager.h"
#include "core/call_log.h"
#include "core/character_sprite_set.h"
#include "core/debug_log.h"
#include "core/message_box.h"
#include "core/parse_sentence.h"
#include "platform/files.h"
#include "world/object_manager.h"

namespace {

constexpr const char* kListFile = "npclist.dat";
constexpr const char* kRewriteFile = "npclist.tmp";
constexpr int kClassAnimationList = 0;

enum { kListClass, kListNpc, kListClothNpc };
constexpr const char* kListTemplates[] = {
    "new class $",
    "new npc $ from $",
    "new cloth npc $ from $ using clothing $",
};

enum TRewrite { kRewriteSleep, kRewriteKitchen, kRewriteShoot };
constexpr const char* kRewrittenLines[] = {
    "sleep type is # position is #,#,# cell is #,#",
    "kitchen is at cell #,#",
    "shoot positions for action # are #,#,#,#,#,#,#,#,#,#",
};

// The words of the list lines: the character's name and its class's.
std::string NpcName(const TParseSentence& s, int which) { return s.Word(which == kListNpc ? 2 : 3); }
std::string NpcClass(const TParseSentence& s, int which) { return s.Word(which == kListNpc ? 4 : 5); }

}  // namespace

int CNpcManager::LoadNpcData() {
  RecordCall("CNpcManager::LoadNpcData");
  if (animations_) animations_->BeginBatch(kClassAnimationList, 0);
  const int made = ReadNpcList();
  if (animations_) animations_->EndBatch(kClassAnimationList);
  RebuildAllCubes();
  return made;
}

void CNpcManager::RebuildAllCubes() {
  for (int i = 0; i < GetCount(); ++i)
    if (CNpc* npc = GetNpc(i)) npc->RebuildCubes();
}

int CNpcManager::AddClass(FILE* file, const char* name) {
  const int types = objectTypes_ >= 0 ? objectTypes_ : gObjectManager ? gObjectManager->GetTypeCount() : 0;
  classes_.push_back(std::make_unique<CNpcClass>(name, file, types));
  return GetClassCount() - 1;
}

int CNpcManager::FindClass(const char* name) const {
  for (int i = 0; name && i < GetClassCount(); ++i)
    if (strcasecmp(classes_[static_cast<size_t>(i)]->name.c_str(), name) == 0) return i;
  return -1;
}

CNpcClass* CNpcManager::GetClass(int index) const {
  return index >= 0 && index < GetClassCount() ? classes_[static_cast<size_t>(index)].get() : nullptr;
}

CCharacterSpriteSet* CNpcManager::LoadSpriteSet(const char* baseName) {
  // Names from the list stay inside the data folder.
  if (!baseName || !plat::IsConfinedName(baseName)) {
    NoticeBox("Clothing %s lies outside the data folder", baseName ? baseName : "");
    return nullptr;
  }
  const std::string base(baseName);
  auto set = std::make_unique<CCharacterSpriteSet>((base + ".bin").c_str(), (base + ".idx").c_str(), cubes_,
                                                   spriteSetCount_++);
  set->ReadKeyFile((base + ".key").c_str());
  spriteSets_.push_back(std::move(set));
  return spriteSets_.back().get();
}

int CNpcManager::ReadNpcList() {
  RecordCall("CNpcManager::ReadNpcList");
  FILE* file = plat::OpenFile(kListFile, "rt");
  if (!file) ErrorBox("Can't open npclist.dat");
  // 1 and 2. The classes, the characters; where the script of each character made begins.
  std::vector<long> scriptStarts;
  std::vector<int> made;
  std::string line;
  while (plat::ReadLine(file, line)) {
    const TParseSentence s(line);
    const int which = s.FindTemplate(kListTemplates);
    if (which == kListClass) {
      AddClass(file, s.Word(2).c_str());
      continue;
    }
    if (which != kListNpc && which != kListClothNpc) continue;
    CCharacterSpriteSet* set = nullptr;
    if (which == kListClothNpc) {
      // Only sprite set 0 has animation and picture lists: a second clothed character is made
      // from its class.
      if (spriteSetCount_ == 0)
        set = LoadSpriteSet(s.Word(8).c_str());
      else
        NoticeBox("Only one clothed npc: %s", NpcName(s, which).c_str());
    }
    const int npcClass = FindClass(NpcClass(s, which).c_str());
    if (npcClass < 0) {
      NoticeBox("Unknown npc class %s", NpcClass(s, which).c_str());
      continue;
    }
    const int npc = AddNpc(NpcName(s, which).c_str(), npcClass, 1, 0, set);
    if (npc < 0) continue;
    scriptStarts.push_back(std::ftell(file));
    made.push_back(npc);
  }
  // 3. Each character made, in table order, takes the lines after its own line as its
  // script: a line whose class is unknown made nobody, so scripts stay with their characters.
  int scripts = 0;
  for (size_t i = 0; i < made.size(); ++i) {
    if (scriptStarts[i] < 0 || std::fseek(file, scriptStarts[i], SEEK_SET) != 0) continue;
    scripts += CompileNpcScript(GetNpc(made[i]), file) ? 1 : 0;
  }
  std::fclose(file);
  // 4.
  if (scripts != static_cast<int>(made.size())) NoticeBox("Really have a problem in readnpclist");
  return static_cast<int>(made.size());
}

// --- The editor's rewrites

int CNpcManager::SaveSleepLine(int npc) {
  RecordCall("CNpcManager::SaveSleepLine(%d)", npc);
  return EditorRewrite(npc, kRewriteSleep);
}
int CNpcManager::SaveKitchenLine(int npc) {
  RecordCall("CNpcManager::SaveKitchenLine(%d)", npc);
  return EditorRewrite(npc, kRewriteKitchen);
}
int CNpcManager::SaveShootPositions(int npc) {
  RecordCall("CNpcManager::SaveShootPositions(%d)", npc);
  return EditorRewrite(npc, kRewriteShoot);
}

int CNpcManager::EditorRewrite(int npc, int kind) {
  CNpc* character = GetNpc(npc);
  if (!character) return 0;
  CNpcClass* npcClass = character->GetClass();
  if (kind == kRewriteShoot && !npcClass) return 0;
  FILE* in = plat::OpenFile(kListFile, "rt");
  if (!in) ErrorBox("Can't open npclist.dat");
  FILE* out = plat::OpenFile(kRewriteFile, "wt");
  if (!out) {
    std::fclose(in);
    NoticeBox("Can't write %s: npclist.dat is left as it was", kRewriteFile);
    return 0;
  }
  // The shoot positions go back into the class first.
  if (kind == kRewriteShoot)
    for (int a = 0; a < kNpcActions; ++a)
      for (int d = 0; d < kNpcDirections; ++d) npcClass->shootPositions[a][d] = character->slots[a].shootPositions[d];
  bool written = true;
  // Every byte of a line is copied, its line end restored.
  auto put = [&](const std::string& text) {
    written = written && std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fputc('\n', out) != EOF;
  };
  auto putNewLines = [&] {
    char text[512];
    switch (kind) {
      case kRewriteSleep:
        std::snprintf(text, sizeof text, "sleep type is %d position is %d,%d,%d cell is %d,%d", character->sleepType,
                      character->sleepX, character->sleepY, character->sleepZ, character->sleepColumn, character->sleepRow);
        put(text);
        break;
      case kRewriteKitchen:
        std::snprintf(text, sizeof text, "kitchen is at cell %d,%d", character->kitchenColumn, character->kitchenRow);
        put(text);
        break;
      default:
        for (int a = 0; a < kNpcActions; ++a) {
          const TShootPosition* p = npcClass->shootPositions[a];
          std::snprintf(text, sizeof text, "shoot positions for action %d are %d,%d,%d,%d,%d,%d,%d,%d,%d,%d", a, p[0].x,
                        p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, p[3].x, p[3].y, p[4].x, p[4].y);
          put(text);
        }
        break;
    }
  };
  bool inTarget = false;
  std::string line;
  while (plat::ReadLine(in, line)) {
    const TParseSentence s(line);
    const int which = s.FindTemplate(kListTemplates);
    bool header = false;
    if (which >= 0) {
      inTarget = false;
      if (kind == kRewriteShoot)
        header = which == kListClass && strcasecmp(s.Word(2).c_str(), npcClass->name.c_str()) == 0;
      else
        header = which == kListNpc && FindClass(NpcClass(s, which).c_str()) >= 0 &&
                 strcasecmp(NpcName(s, which).c_str(), character->name.c_str()) == 0;
    }
    if (inTarget && s.Match(kRewrittenLines[kind])) continue;
    put(line);
    if (header) {
      inTarget = true;
      putNewLines();
    }
  }
  written = written && !std::ferror(in);
  std::fclose(in);
  written = std::fclose(out) == 0 && written;
  // The new list replaces the old in one step; a failure leaves the old one whole.
  if (!written || !plat::RenameFile(kRewriteFile, kListFile)) {
    plat::RemoveFile(kRewriteFile);
    NoticeBox("Can't rewrite npclist.dat: it is left as it was");
    return 0;
  }
  return 1;
}
