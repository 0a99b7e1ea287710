// The sound manager's tables, the sound table file and positional play.
#include "sound/sound_manager.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/call_log.h"
#include "core/debug_log.h"
#include "core/message_box.h"
#include "core/parse_sentence.h"
#include "platform/files.h"
#include "platform/random.h"
#include "platform/sound/cd.h"
#include "sound/sound_channels.h"

// Keeps the names of the game's sounds, loads them into slots and turns world positions into
// positions for CSoundChannels. Init creates the channels and then reads the sound table, whose
// lines fill the footstep, object and general tables. A positional play finds its entry, takes the
// entry's slot and goes through PlayLoaded, which measures from the point given to SetListener.
// soundOn_ starts false and must be on before Init; a failed Init turns it off again.
CSoundManager* gSoundManager = nullptr;

namespace {

constexpr int kDeadZone = 128;    // pixels of each axis that play centred
constexpr float kScale = 0.005f;  // world pixels to sound units
// With a single stream, a voice that still plays has to be stopped before the next can start.
constexpr int kStreams = 1;
// Init reserves the first one, which leaves 11 to the allocator.
constexpr int kChannels = 12;
// Shared by the three name tables. Once all are taken, further loads get -1 and their entries stay
// silent.
constexpr int kSampleSlots = 256;

std::string WavPath(const std::string& name) { return "wav\\" + name; }

}  // namespace

CSoundManager::CSoundManager(int tileCount, int objectCount)
    : tileCount_(std::max(tileCount, 0)), objectCount_(std::max(objectCount, 0)) {
  RecordCall("CSoundManager(%d,%d)", tileCount, objectCount);
  std::fill(std::begin(regionNumbers_), std::end(regionNumbers_), -1);
  cdDevice_ = plat::ActiveCdService().FindVolumeDevice();
}

// Unloading goes through channels_, so it comes before the reset. Entries whose load failed have
// slot -1, which UnloadSample ignores.
CSoundManager::~CSoundManager() {
  if (channels_) {
    for (Entry& e : samples_)
      if (e.loaded) channels_->UnloadSample(e.slot);
  }
  channels_.reset();
}

int CSoundManager::Init(plat::Window window) {
  RecordCall("CSoundManager::Init");
  if (!soundOn_) return 0;
  window_ = window;
  channels_ = std::make_unique<CSoundChannels>();
  // Sized before the table file is read, because ParseSoundLine writes into both tables by index.
  // -1 stands for no sound.
  footsteps_.assign(size_t(tileCount_) * 2, -1);
  objectSounds_.assign(size_t(objectCount_) * kActions, -1);
  if (!channels_->Init(window, kStreams, kChannels, kSampleSlots, 1, 0)) {
    channels_.reset();
    soundOn_ = false;
    return 0;
  }
  // Must follow the channels' Init, because footstep and object samples are loaded as their lines
  // are read. Any earlier, LoadSample would find no slot and LoadSlot would mark the entries as
  // loaded with -1, never to be tried again.
  LoadSoundDat();
  channels_->SetMaxDistance(float(kHearingDistance));
  return 1;
}

int CSoundManager::FindSample(const char* name) const {
  for (size_t k = 0; k < samples_.size(); ++k)
    if (strcasecmp(samples_[k].name.c_str(), name) == 0) return int(k);
  return -1;
}

// Notes the name only; the file is read at the first play. Case is ignored, so "Step.wav" and
// "step.wav" share one index.
int CSoundManager::RegisterSample(const char* name) {
  if (!name) return -1;
  int found = FindSample(name);
  if (found >= 0) return found;
  samples_.push_back({name, -1, false});
  return int(samples_.size()) - 1;
}

int CSoundManager::LoadSlot(Entry& entry) {
  entry.loaded = true;  // a failed load is not tried again
  entry.slot = channels_ ? channels_->LoadSample(WavPath(entry.name).c_str()) : -1;
  return entry.slot;
}

// Loads at once, unlike RegisterSample. An entry whose load failed is kept, so a later line with
// the same name gets its index without a second try or notice.
int CSoundManager::RegisterTableSample(std::vector<Entry>& table, const char* name,
                                       bool noticeFailure) {
  for (size_t k = 0; k < table.size(); ++k)
    if (strcasecmp(table[k].name.c_str(), name) == 0) return int(k);
  table.push_back({name, -1, false});
  Entry& entry = table.back();
  if (LoadSlot(entry) < 0 && noticeFailure) NoticeBox("Failed loading %s", name);
  return int(table.size()) - 1;
}

int CSoundManager::RegisterFootstepSample(const char* name) {
  return RegisterTableSample(footstepNames_, name, false);
}
int CSoundManager::RegisterObjectSample(const char* name) {
  return RegisterTableSample(objectNames_, name, true);
}

// Entries of one key must be added one after another, since PlayGeneralSound picks from the first
// unbroken run of that key.
void CSoundManager::AddGeneralSound(int key, int chance, const char* name) {
  general_.push_back({RegisterSample(name), key, chance});
}

void CSoundManager::LoadSoundDat() {
  FILE* file = plat::OpenFile("wav\\sound.dat", "rt");
  if (!file) return;
  char line[1024];
  while (plat::ReadTextLine(line, sizeof line, file)) {
    size_t n = std::strlen(line);
    while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = 0;
    ParseSoundLine(line);
  }
  std::fclose(file);
}

// The order of lines matters: a tile range holds for the foot lines after it until the next range
// line, and before any range line they set tile 0. Words count from 0, so "set object 3,2,x.wav"
// has its picture at 2, its action at 3 and its name at 4. Init must have sized the tables.
void CSoundManager::ParseSoundLine(const char* text) {
  TParseSentence line(text ? text : "");
  if (line.Match("set tile range #,#")) {
    // Held to the tile table; a range with no tile in it is skipped.
    int first = std::max(line.Number(3), 0);
    // With 100 tiles, 90,120 becomes 90 to 99, while 120,130 gives first 120 and last 99, an empty
    // range.
    int last = std::min(line.Number(4), tileCount_ - 1);
    rangeEmpty_ = first > last;
    if (!rangeEmpty_) {
      rangeFirst_ = first;
      rangeLast_ = last;
    }
    return;
  }
  bool left = line.Match("set left foot $");
  if (left || line.Match("set right foot $")) {
    // The tile count needs its own check: the starting range of 0 to 0 is not marked empty, even
    // when there is no tile 0.
    if (rangeEmpty_ || tileCount_ == 0) return;
    int name = RegisterFootstepSample(line.Word(3).c_str());
    for (int tile = rangeFirst_; tile <= rangeLast_; ++tile)
      footsteps_[size_t(tile) * 2 + (left ? 0 : 1)] = name;
    return;
  }
  if (line.Match("set object #,#,$")) {
    int picture = line.Number(2);
    int action = line.Number(3);
    if (picture < 0 || picture >= objectCount_ || action < 0 || action >= kActions) return;
    // Picture 3 with action 2 is entry 3 * 5 + 2 = 17.
    objectSounds_[size_t(picture) * kActions + action] = RegisterObjectSample(line.Word(4).c_str());
    return;
  }
  if (line.Match("set general #,#,$"))
    AddGeneralSound(line.Number(2), line.Number(3), line.Word(4).c_str());
}

int CSoundManager::FootstepOf(int tile, int leftFoot) const {
  if (tile < 0 || tile >= tileCount_ || footsteps_.empty()) return -1;
  return footsteps_[size_t(tile) * 2 + (leftFoot ? 0 : 1)];
}

int CSoundManager::ObjectSoundOf(int picture, int action) const {
  if (picture < 0 || picture >= objectCount_ || action < 0 || action >= kActions ||
      objectSounds_.empty())
    return -1;
  return objectSounds_[size_t(picture) * kActions + action];
}

// Each axis is treated by itself: 127 pixels become 0 and play centred, 128 become 0.64. At this
// scale the hearing distance of 50 units is 10000 pixels, and the channel layer drops what lies
// beyond.
void CSoundManager::PlayLoaded(int slot, int owner, int x, int y, int z) {
  if (slot < 0 || !channels_) return;
  int d[3] = {x - listener_[0], y - listener_[1], z - listener_[2]};
  float at[3];
  for (int k = 0; k < 3; ++k) {
    if (std::abs(d[k]) < kDeadZone) d[k] = 0;
    at[k] = float(d[k]) * kScale;
  }
  channels_->PlaySample3D(slot, owner, at[0], at[1], at[2], 0, 0);
}

void CSoundManager::PlaySampleAt(int owner, int sample, int x, int y, int z) {
  if (sample < 0 || !soundOn_ || sample >= int(samples_.size())) return;
  Entry& entry = samples_[sample];
  if (!entry.loaded) LoadSlot(entry);
  PlayLoaded(entry.slot, owner, x, y, z);
}

void CSoundManager::PlaySampleByNameAt(int owner, const char* name, int x, int y, int z) {
  if (!name || !soundOn_) return;
  int sample = FindSample(name);
  if (sample < 0) {
    DebugLog("Sample %s was not registred but was attempted to play", name);
    sample = RegisterSample(name);
  }
  PlaySampleAt(owner, sample, x, y, z);
}

// Plays without a position on the reserved channel, so a new sound cuts off the last one. An
// unknown name is registered here, which keeps the log line to one per name.
void CSoundManager::PlaySampleByName(const char* name) {
  RecordCall("CSoundManager::PlaySampleByName(%s)", name);
  if (!name || !soundOn_ || !channels_) return;
  int sample = FindSample(name);
  if (sample < 0) {
    DebugLog("Sample %s was not registred but was attempted to play", name);
    sample = RegisterSample(name);
  }
  Entry& entry = samples_[sample];
  if (!entry.loaded) LoadSlot(entry);
  if (entry.slot >= 0) channels_->PlaySample(entry.slot, 0, 1);
}

// Answers 0 when sound is off, when there are no general sounds or when the chance roll fails. A
// key without entries answers 1, as a played sound does.
int CSoundManager::PlayGeneralSound(int owner, int key, int x, int y, int z, int force) {
  if (general_.empty() || !soundOn_) return 0;
  size_t first = 0;
  while (first < general_.size() && general_[first].key != key) ++first;
  if (first == general_.size()) return 1;
  size_t run = 1;
  while (first + run < general_.size() && general_[first + run].key == key) ++run;
  // With keys 4, 7, 7, 7, 9 and key 7, first is 1 and run is 3, so entry 1, 2 or 3 is picked. The
  // chance is that entry's own: at 30, remainders 0 to 29 play and 30 to 99 do not.
  const General& pick = general_[first + size_t(plat::Random()) % run];
  if (!force && plat::Random() % 100 >= pick.chance) return 0;
  PlaySampleAt(owner, pick.sample, x, y, z);
  return 1;
}

void CSoundManager::PlayFootstep(int owner, int tile, int leftFoot, int x, int y, int z) {
  if (!soundOn_) return;
  int name = FootstepOf(tile, leftFoot);
  if (name < 0) {
    DebugLog("No index for tile %d", tile);
    return;
  }
  Entry& entry = footstepNames_[name];
  if (!entry.loaded) LoadSlot(entry);
  PlayLoaded(entry.slot, owner, x, y, z);
}

void CSoundManager::PlayObjectSound(int owner, int objectPicture, int action, int x, int y, int z) {
  RecordCall("CSoundManager::PlayObjectSound(%d,%d,%d,%d,%d,%d)", owner, objectPicture, action, x, y, z);
  if (!soundOn_) return;
  int name = ObjectSoundOf(objectPicture, action);
  if (name < 0) return;
  Entry& entry = objectNames_[name];
  if (!entry.loaded) LoadSlot(entry);
  PlayLoaded(entry.slot, owner, x, y, z);
}

void CSoundManager::SetListener(int x, int y, int z) {
  RecordCall("CSoundManager::SetListener(%d,%d,%d)", x, y, z);
  if (!soundOn_) return;
  listener_[0] = x;
  listener_[1] = y;
  listener_[2] = z;
}

// The old voice stops before the new file is looked for, so a missing file silences it too.
// voiceStream_ is reset by hand because PlayStream writes it only on success.
int CSoundManager::PlayVoice(const char* fileName) {
  if (!soundOn_ || !channels_ || !fileName) return 0;
  if (voiceStream_ >= 0) channels_->StopStream(voiceStream_);
  voiceStream_ = -1;
  FILE* probe = plat::OpenConfined(fileName, "rb");
  if (!probe) return 0;
  std::fclose(probe);
  return channels_->PlayStream(fileName, &voiceStream_, 0);
}
