// Emotion actors: the emotion file read and written field by field within its bounds, the
// four update modes, the nearest reaction, and a character's feelings raised by a trigger.
#include "characters/emotion_actor.h"

#include <strings.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "characters/npc.h"
#include "core/call_log.h"
#include "core/little_endian.h"
#include "core/message_box.h"
#include "platform/files.h"

namespace {

// Holds named triggers with their reactions, converts them to and from bytes, and uses them to
// move a character's feelings. RaiseEmotion ties the parts together: it finds the trigger, lends
// one feeling to the actor as its current value, lets Update change it, takes it back and says the
// reaction that Nearest picks. Triggers and reactions run side by side by index, so methods that
// change the trigger list also resize or reset the reactions. Files are read into a separate
// object first, so a bad one changes nothing.
constexpr float kReactionReach = 4.0f;
constexpr int kTriggerEntryBytes = 20;
constexpr int kSpeechTicks = 50;

// The file's fields in order, every read checked against what is there.
class TReader {
 public:
  TReader(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}
  bool Int(int32_t* value) {
    // at_ never passes size_, so this subtraction cannot wrap below zero; the other reads rely on
    // the same rule.
    if (size_ - at_ < 4) return false;
    *value = static_cast<int32_t>(LoadLe32(bytes_ + at_));
    at_ += 4;
    return true;
  }
  bool Float(float* value) {
    int32_t bits;
    if (!Int(&bits)) return false;
    // The bits are copied, because a cast would convert the integer's value instead.
    std::memcpy(value, &bits, 4);
    return true;
  }
  bool Skip(size_t n) {
    if (size_ - at_ < n) return false;
    at_ += n;
    return true;
  }
  // i32 L, then L + 1 bytes ending in a zero.
  bool Text(std::string* text) {
    int32_t length;
    // The sign is tested before the cast to size_t, which would turn a negative length into a huge
    // one. The zero needs one byte more than the length: the text sad takes 4 + 3 + 1 = 8 bytes.
    if (!Int(&length) || length < 0 || length > TEmotionActor::kMaxText || size_ - at_ < size_t(length) + 1) return false;
    if (bytes_[at_ + size_t(length)] != 0) return false;
    text->assign(reinterpret_cast<const char*>(bytes_ + at_), size_t(length));
    at_ += size_t(length) + 1;
    return true;
  }
  bool AtEnd() const { return at_ == size_; }

 private:
  const uint8_t* bytes_;
  size_t size_;
  size_t at_ = 0;
};

class TWriter {
 public:
  void Int(int32_t value) {
    uint8_t b[4];
    StoreLe32(b, static_cast<uint32_t>(value));
    bytes.insert(bytes.end(), b, b + 4);
  }
  void Float(float value) {
    int32_t bits;
    std::memcpy(&bits, &value, 4);
    Int(bits);
  }
  void Text(const std::string& text) {
    Int(static_cast<int32_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
  }
  std::vector<uint8_t> bytes;
};

void WriteTriggers(TWriter& w, const TEmotionTriggerList& list) {
  w.Int(static_cast<int32_t>(list.triggers.size()));
  for (const TEmotionTrigger& t : list.triggers) {
    // Five 32-bit fields make the 20-byte entry and the name follows as text, so a trigger called
    // hit takes 20 + 4 + 3 + 1 = 28 bytes. ReadTriggers skips this first field.
    w.Int(0);  // the name's slot
    w.Float(t.value);
    w.Int(t.first);
    w.Int(t.second);
    w.Int(t.unused);
    w.Text(t.name);
  }
}

bool ReadTriggers(TReader& r, TEmotionTriggerList* list) {
  int32_t count;
  // The count is bounded before the resize, so a damaged file cannot ask for a huge list. After a
  // later failure the list may be half filled; both callers read into a local object and drop it.
  if (!r.Int(&count) || count < 0 || count > TEmotionActor::kMaxTriggers) return false;
  list->triggers.resize(size_t(count));
  for (TEmotionTrigger& t : list->triggers) {
    if (!r.Skip(4) || !r.Float(&t.value) || !r.Int(&t.first) || !r.Int(&t.second) || !r.Int(&t.unused) ||
        !r.Text(&t.name))
      return false;
  }
  return true;
}

bool ReadFile(const char* fileName, std::vector<uint8_t>* bytes) {
  if (!fileName || !plat::IsConfinedName(fileName)) return false;
  return plat::ReadWholeFile(fileName, *bytes);
}

bool WriteFile(const char* fileName, const std::vector<uint8_t>& bytes) {
  if (!fileName || !plat::IsConfinedName(fileName)) return false;
  return plat::WriteWholeFile(fileName, bytes.data(), bytes.size());
}

}  // namespace

static_assert(kTriggerEntryBytes == 5 * 4, "a trigger's stored entry");

int TEmotionReactionList::Nearest(float value) const {
  int best = -1;
  float bestDistance = kReactionReach;
  for (size_t i = 0; i < values.size(); ++i) {
    const float distance = std::fabs(values[i] - value);
    // The strict comparison keeps the first of two equal distances and leaves out a distance of
    // exactly 4: for 0, the values 0.5 and -0.5 give index 0. A feeling between -1 and 1 reaches
    // any value strictly between -3 and 3.
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<int>(i);
    }
  }
  return best;
}

std::vector<uint8_t> TEmotionActor::Encode() const {
  TWriter w;
  w.Int(mode);
  w.Int(period);
  WriteTriggers(w, triggers);
  w.Int(updateCount);
  w.Float(current);
  for (size_t i = 0; i < triggers.triggers.size(); ++i) {
    const TEmotionReactionList empty;
    // No count of lists is written, since Decode expects one per trigger. A trigger without a list
    // therefore writes an empty one, and lists past the last trigger are left out.
    const TEmotionReactionList& list = i < reactions.size() ? reactions[i] : empty;
    w.Int(static_cast<int32_t>(list.texts.size()));
    for (size_t k = 0; k < list.texts.size(); ++k) {
      w.Text(list.texts[k]);
      w.Float(k < list.values.size() ? list.values[k] : 0.0f);
    }
  }
  return w.bytes;
}

bool TEmotionActor::Decode(const uint8_t* bytes, size_t size) {
  TReader r(bytes, size);
  TEmotionActor read;
  // A count of updates below 0 is no count (the average divides by it).
  if (!r.Int(&read.mode) || !r.Int(&read.period) || !ReadTriggers(r, &read.triggers) || !r.Int(&read.updateCount) ||
      read.updateCount < 0 || !r.Float(&read.current))
    return false;
  read.reactions.resize(read.triggers.triggers.size());
  for (TEmotionReactionList& list : read.reactions) {
    int32_t count;
    if (!r.Int(&count) || count < 0 || count > kMaxReactions) return false;
    list.texts.resize(size_t(count));
    list.values.resize(size_t(count));
    for (int32_t k = 0; k < count; ++k)
      if (!r.Text(&list.texts[size_t(k)]) || !r.Float(&list.values[size_t(k)])) return false;
  }
  // Bytes left over mean the layout did not fit, so the whole input is refused.
  if (!r.AtEnd()) return false;
  *this = std::move(read);
  return true;
}

int TEmotionActor::Load(const char* fileName) {
  std::vector<uint8_t> bytes;
  return ReadFile(fileName, &bytes) && Decode(bytes.data(), bytes.size()) ? 1 : 0;
}

int TEmotionActor::Save(const char* fileName) const { return WriteFile(fileName, Encode()) ? 1 : 0; }

int TEmotionActor::SaveTriggers(const char* fileName) const {
  TWriter w;
  WriteTriggers(w, triggers);
  return WriteFile(fileName, w.bytes) ? 1 : 0;
}

int TEmotionActor::LoadTriggers(const char* fileName) {
  std::vector<uint8_t> bytes;
  if (!ReadFile(fileName, &bytes)) return 0;
  TReader r(bytes.data(), bytes.size());
  TEmotionTriggerList list;
  if (!ReadTriggers(r, &list) || !r.AtEnd()) return 0;
  // This also drops every reaction, since they belonged to the indexes of the old list.
  ReplaceTriggers(list);
  return 1;
}

int TEmotionActor::FindTrigger(const char* name) const {
  for (size_t i = 0; name && i < triggers.triggers.size(); ++i)
    if (strcasecmp(triggers.triggers[i].name.c_str(), name) == 0) return static_cast<int>(i);
  return -1;
}

void TEmotionActor::Update(int trigger) {
  if (trigger < 0 || trigger >= static_cast<int>(triggers.triggers.size())) return;
  const float v = triggers.triggers[size_t(trigger)].value;
  // Counting comes first so that a count starting at 0 divides by 1, not 0. The cap keeps the
  // count from overflowing.
  if (updateCount < INT32_MAX) ++updateCount;
  // A periodic mode without a period updates as the average.
  const int32_t how = mode == kEmotionPeriodic && period <= 0 ? kEmotionAverage : mode;
  switch (how) {
    case kEmotionAverage:
      // The same value moves the feeling less as the count grows: from 0 with a count of 0, a
      // trigger of 0.4 gives 0.4, then 0.4 + 0.4 / 2 = 0.6.
      current += v / static_cast<float>(updateCount);
      break;
    case kEmotionSum:
      current += v;
      break;
    case kEmotionPeriodic:
      // With period 3, a count of 0 and a trigger of 0.3, the value goes from 0 to 0.3, then 0.45,
      // and the third update sets it back to 0.3. The count restarts at 1, not 0, so the next
      // reset comes two updates later.
      if (updateCount % period == 0) {
        current = v;
        updateCount = 1;
      } else {
        current += v / static_cast<float>(updateCount);
      }
      break;
    case kEmotionSet:
      current = v;
      break;
    default:
      break;
  }
  // Applied after every mode, so a sum of 0.9 and 0.3 stops at 1.
  if (current > 1) current = 1;
  if (current < -1) current = -1;
}

int TEmotionActor::AddTrigger(const char* name, float value) {
  TEmotionTrigger trigger;
  trigger.name = name ? name : "";
  trigger.value = value;
  triggers.triggers.push_back(trigger);
  // Gives the new trigger an empty reaction list at its own index. Names are not compared here; of
  // two equal ones FindTrigger returns the first.
  reactions.resize(triggers.triggers.size());
  return static_cast<int>(triggers.triggers.size()) - 1;
}

void TEmotionActor::AddReaction(int trigger, const char* text, float value) {
  if (trigger < 0 || trigger >= static_cast<int>(triggers.triggers.size())) return;
  // The reaction lists are a public member and may be fewer than the triggers, so they are brought
  // to length before indexing.
  reactions.resize(triggers.triggers.size());
  reactions[size_t(trigger)].texts.push_back(text ? text : "");
  // Texts and values must grow together, because the index Nearest finds in the values is used to
  // pick the text.
  reactions[size_t(trigger)].values.push_back(value);
}

void TEmotionActor::ReplaceTriggers(const TEmotionTriggerList& list) {
  triggers = list;
  reactions.assign(triggers.triggers.size(), TEmotionReactionList{});
}

void TEmotionActor::ClearReactions() { reactions.assign(triggers.triggers.size(), TEmotionReactionList{}); }

// --- The character's side

void CNpc::RaiseEmotion(const char* trigger, int other) {
  RecordCall("CNpc::RaiseEmotion(%d,%s,%d)", number_, trigger, other);
  // 1. No actor, no feelings.
  if (!emotionActor) return;
  // 2.
  const int index = emotionActor->FindTrigger(trigger);
  if (index < 0) {
    NoticeBox("Missing emotion trigger %s", trigger ? trigger : "");
    return;
  }
  // 3. The feeling towards the other, moved by the trigger.
  TFeeling* feeling = nullptr;
  for (TFeeling& f : feelings)
    if (f.key == other) feeling = &f;
  if (!feeling) {
    feelings.push_back(TFeeling{other, 0.0f});
    // Taken after push_back, which can move the whole vector; nothing is added while the pointer
    // is in use.
    feeling = &feelings.back();
  }
  // Only the current value is exchanged for the feeling. updateCount stays with the actor, so
  // triggers caused by different characters count towards the same number.
  emotionActor->current = feeling->value;
  emotionActor->Update(index);
  feeling->value = emotionActor->current;
  // 4. The reaction nearest the new feeling is said.
  if (size_t(index) >= emotionActor->reactions.size()) return;
  const TEmotionReactionList& list = emotionActor->reactions[size_t(index)];
  const int reaction = list.Nearest(feeling->value);
  // The text goes in as an argument to %s, so a percent sign in it is shown as it stands. With no
  // reaction in reach the feeling has still changed, silently.
  if (reaction >= 0) Say(kSpeechTicks, "%s", list.texts[size_t(reaction)].c_str());
}
