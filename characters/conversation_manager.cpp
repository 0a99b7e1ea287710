// Conversations: the list and the scripts compiled to byte code, starting a conversation for
// characters waiting on their speak-with lines, stepping it (a says step after more than 50
// ticks, speaks and leaves at once), its end; a character's speech bubble and its dialog window.
#include "characters/conversation_manager.h"

#include <strings.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "characters/npc.h"
#include "characters/npc_manager.h"
#include "core/call_log.h"
#include "core/message_box.h"
#include "core/parse_sentence.h"
#include "interface/conversation_window.h"
#include "interface/plate_base.h"
#include "interface/speech_bubble.h"
#include "platform/files.h"
#include "render/ryn_font.h"
#include "sound/sound_manager.h"

// Turns script lines into byte code at construction, then plays that code against live characters.
// StartConversation checks and reserves the partners, Tick advances one shared clock and steps
// each running conversation, and EndConversation releases the partners and rewinds the position,
// so the same code can be started again. The code names a partner by its place in the
// conversation's partner list, and npcs_ turns the number stored there into a character. Of the
// two CNpc methods at the end, Say is what a says step calls, while OpenDialog opens a window from
// a dialog file and does not touch the conversations.
CConversationManager* gConversationManager = nullptr;

namespace {

constexpr int kBubbleWidth = 201;
constexpr int kRefusalSound = 3;
constexpr int kDialogSlots = 4;

enum { kLineSays, kLineSpeaks, kLineLeaves };
// The order matches the enum above, because CompileLine compares the index FindTemplate gives with
// its values. Words count from 0, the fixed ones included, so # is word 1 and $ is word 3.
constexpr const char* kLineTemplates[] = {
    "Partner # says $",
    "Partner # speaks $",
    "Partner # leaves conversation",
};

constexpr const char* kListTemplate[] = {"Conversation: $"};

// Writes the low 16 bits, high byte first: 300 is 0x012C and becomes 0x01, 0x2C, which Big16 reads
// back as 1 * 256 + 44.
void PutBig16(std::vector<uint8_t>& code, int value) {
  code.push_back(static_cast<uint8_t>(value >> 8));
  code.push_back(static_cast<uint8_t>(value));
}
// Both bytes must exist: StepConversation compares the step's size with the code's before it calls
// this.
int Big16(const std::vector<uint8_t>& code, size_t at) { return code[at] << 8 | code[at + 1]; }

}  // namespace

CConversationManager::CConversationManager(const char* listFile) {
  RecordCall("CConversationManager(%s)", listFile);
  FILE* list = plat::OpenFile(listFile ? listFile : "", "rt");
  if (!list) ErrorBox("Can't open %s", listFile ? listFile : "");
  std::string line;
  while (plat::ReadLine(list, line)) {
    const TParseSentence s(line);
    if (s.FindTemplate(kListTemplate) != 0) continue;
    // Names from the list stay inside the data folder.
    const std::string fileName = "dialog\\" + s.Word(1) + ".cnv";
    FILE* script = plat::OpenConfined(fileName, "rt");
    if (!script) {
      NoticeBox("Can't open %s", fileName.c_str());
      continue;
    }
    // Reached only once the script is open, so a name whose script is missing gets no entry and no
    // index.
    LoadConversation(s.Word(1).c_str());
    while (plat::ReadLine(script, line)) CompileLine(line.c_str());
    std::fclose(script);
  }
  std::fclose(list);
  // With loading_ at -1, CompileLine refuses lines until LoadConversation begins another
  // conversation.
  loading_ = -1;
}

void CConversationManager::LoadConversation(const char* name) {
  TConversation conversation;
  conversation.name = name ? name : "";
  conversations_.push_back(std::move(conversation));
  loading_ = GetCount() - 1;
}

int CConversationManager::CompileLine(const char* line) {
  if (!IsValid(loading_)) return 0;
  const TParseSentence s(line ? line : "");
  const int which = s.FindTemplate(kLineTemplates);
  if (which < 0) return 0;
  std::vector<uint8_t>& code = conversations_[size_t(loading_)].code;
  const int partner = static_cast<uint16_t>(s.Number(1));
  if (which == kLineLeaves) {
    code.push_back(kStepLeaves);
    PutBig16(code, partner);
    return 1;
  }
  const std::string& text = s.Word(3);
  // The length field has 16 bits, so a longer text is cut to its first 65535 bytes.
  const int length = static_cast<int>(std::min<size_t>(text.size(), 0xFFFF));
  code.push_back(which == kLineSays ? kStepSays : kStepSpeaks);
  PutBig16(code, partner);
  PutBig16(code, length);
  code.insert(code.end(), text.begin(), text.begin() + length);
  // The closing zero makes the step 6 + length bytes: 1 for the step, 2 for the partner, 2 for the
  // length, the text, 1 for the zero. The text Hello takes 11, and StepConversation moves on by
  // the same sum.
  code.push_back(0);
  return 1;
}

int CConversationManager::FindConversation(const char* name) const {
  for (int i = 0; name && i < GetCount(); ++i)
    if (strcasecmp(conversations_[size_t(i)].name.c_str(), name) == 0) return i;
  return -1;
}

int CConversationManager::StartConversation(int index, CNpcManager* npcs, int count, const int* partners) {
  // 1 and 2.
  if (!IsValid(index)) {
    NoticeBox("Conversation Index out of bounds (%d/%d)", index, GetCount());
    return 0;
  }
  TConversation& conversation = conversations_[size_t(index)];
  if (conversation.running || count < 0 || (count > 0 && !partners)) return 0;
  // 3. Every partner waits on its speak-with line.
  for (int i = 0; i < count; ++i) {
    // -1 marks an empty place: it is neither checked nor reserved, but it keeps its index, so the
    // script's partner numbers still fit.
    if (partners[i] == -1) continue;
    const CNpc* partner = npcs ? npcs->GetNpc(partners[i]) : nullptr;
    if (!partner || !partner->IsWaitingToTalk()) return 0;
  }
  // 4.
  npcs_ = npcs;
  // Reserving waits until every partner has passed the check, so a refused start leaves nobody
  // reserved. npcs can be null here only when no place holds a character, since the check fails on
  // a null manager.
  for (int i = 0; i < count; ++i)
    if (partners[i] != -1) npcs->GetNpc(partners[i])->ReserveForConversation();
  conversation.partners.assign(partners, partners + count);
  conversation.position = 0;
  // The first wait counts from the start: started at tick 100, an opening says step shows at tick
  // 151, the first with a difference above 50.
  conversation.lastStep = ticks_;
  conversation.running = 1;
  return 1;
}

void CConversationManager::Release(TConversation& conversation, int partner) {
  if (partner < 0 || partner >= static_cast<int>(conversation.partners.size())) return;
  const int npc = conversation.partners[size_t(partner)];
  if (npc == -1) return;
  // A partner that no longer exists is passed over.
  if (CNpc* character = npcs_ ? npcs_->GetNpc(npc) : nullptr) character->ReleaseFromConversation();
  // The place is marked, not erased, because the byte code names partners by index. A second
  // leaves step for the same partner then does nothing.
  conversation.partners[size_t(partner)] = -1;
}

void CConversationManager::EndConversation(int index) {
  if (!IsValid(index)) {
    NoticeBox("Conversation Index out of bounds in EndConversation(%d/%d)", index, GetCount());
    return;
  }
  TConversation& conversation = conversations_[size_t(index)];
  for (int p = 0; p < static_cast<int>(conversation.partners.size()); ++p) Release(conversation, p);
  conversation.partners.clear();
  conversation.position = 0;
  conversation.running = 0;
}

void CConversationManager::StepConversation(int index) {
  if (!IsValid(index)) {
    NoticeBox("Conversation Index out of bounds (%d/%d)", index, GetCount());
    return;
  }
  TConversation& conversation = conversations_[size_t(index)];
  const std::vector<uint8_t>& code = conversation.code;
  // Speaks and leaves steps take no time: the steps run on until a says step must wait. A
  // step that would read past the byte code's end ends the conversation.
  while (conversation.running) {
    const size_t at = size_t(conversation.position);
    if (at >= code.size()) {
      EndConversation(index);
      return;
    }
    const uint8_t step = code[at];
    if (step == kStepSays || step == kStepSpeaks) {
      // Five bytes hold the step, the partner and the length, and must be there before the length
      // can be read. The second check covers the text and its zero.
      if (at + 5 > code.size()) {
        EndConversation(index);
        return;
      }
      const int partner = Big16(code, at + 1), length = Big16(code, at + 3);
      if (at + 6 + size_t(length) > code.size()) {
        EndConversation(index);
        return;
      }
      if (step == kStepSays) {
        // Returning without moving the position makes the next tick try the same step again.
        if (ticks_ - conversation.lastStep <= kSayGap) return;
        if (partner < static_cast<int>(conversation.partners.size()) && conversation.partners[size_t(partner)] != -1)
          if (CNpc* speaker = npcs_ ? npcs_->GetNpc(conversation.partners[size_t(partner)]) : nullptr) {
            const std::string text(reinterpret_cast<const char*>(&code[at + 5]), size_t(length));
            speaker->Say(kSpeechTicks, "%s", text.c_str());
          }
        // Set even when the speaker has left or no longer exists, so a line nobody says still
        // takes its time.
        conversation.lastStep = ticks_;
      }
      // For a speaks step this is all that happens: its text is passed over, not shown. After the
      // last step the position equals the code's size, and the loop ends the conversation within
      // the same call.
      conversation.position += 6 + length;
    } else if (step == kStepLeaves) {
      if (at + 3 > code.size()) {
        EndConversation(index);
        return;
      }
      Release(conversation, Big16(code, at + 1));
      conversation.position += 3;
    } else {
      // Any other step value holds the conversation where it is.
      return;
    }
  }
}

void CConversationManager::Tick() {
  RecordCall("CConversationManager::Tick");
  // Advanced before any stepping, so the conversations stepped in one tick see the same time; it
  // also runs on while none is active.
  ++ticks_;
  for (int i = 0; i < GetCount(); ++i)
    if (conversations_[size_t(i)].running) StepConversation(i);
}

// --- The character's side

void CNpc::Say(int ticks, const char* format, ...) {
  char text[kBoxTextSize];
  va_list arguments;
  va_start(arguments, format);
  // Text beyond kBoxTextSize - 1 bytes is cut, and a null format gives an empty text.
  std::vsnprintf(text, sizeof text, format ? format : "", arguments);
  va_end(arguments);
  RecordCall("CNpc::Say(%d,%d,%s)", number_, ticks, text);
  speechCountdown = ticks;
  if (gPlates) gPlates->AddSpeechBubble(new CSpeechBubble(kBubbleWidth, text, number_, gTextFont, ticks));
}

void CNpc::OpenDialog(int member) {
  // The first dialog slot for the member whose file opens gives the window.
  for (int slot = 0; slot < kDialogSlots; ++slot) {
    if (conversationPartners[slot] != member || conversationNames[slot].empty()) continue;
    FILE* file = plat::OpenConfined(conversationNames[slot], "rb");
    if (!file) continue;
    auto* tree = new TChoiceNode();
    tree->Load(file);
    std::fclose(file);
    // The old window is deleted only after a dialog file has opened, so a refusal leaves it in
    // place.
    delete gConversationWindow;
    gConversationWindow = new CConversationWindow(0, 0, tree, number_, gTextFont, gTextFont2, gTextFont3);
    if (gSoundManager) gConversationWindow->SetSoundManager(gSoundManager);
    gConversationWindow->PlayVoice();
    return;
  }
  // Nothing to say to that member: the refusal's sound.
  if (gSoundManager) gSoundManager->PlayGeneralSound(number_, kRefusalSound, FootX(), FootY(), z, 1);
}
