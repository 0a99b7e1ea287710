// The sound manager: the sound table, general sounds, positions, sound off, and the music side over
// a scripted CD; the sample world's chest through the object sound table.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/debug_log.h"
#include "core/message_box.h"
#include "platform/dialogs/msgbox.h"
#include "platform/files.h"
#include "platform/random.h"
#include "sound/sound_channels.h"
#include "sound/sound_manager.h"
#include "tests/support/sample_world.h"
#include "tests/support/sound_fixture.h"
#include "tests/support/temp_folder.h"
#include "world/region_manager.h"

namespace {

plat::Window Win() { return reinterpret_cast<plat::Window>(1); }

// Tests using these helpers make a TempFolder first, because the wave files go to a relative path.
// The manager is then built and switched on before Init.
class Manager : public testsupport::SoundTest {
 protected:
  // Writes 500 samples at a constant 8000, loud enough to count as real sound, into the wav folder
  // where the manager looks for plain sample names.
  void PutWave(const std::string& name) {
    testsupport::WaveSpec spec;
    spec.data = testsupport::Samples16(std::vector<int>(500, 8000));
    plat::MakeFolder("wav");
    testsupport::WriteBytes("wav/" + name, testsupport::WaveBytes(spec));
  }
  // The word position3d takes characters 0 to 9 and a space follows, so the search from 11 finds
  // the end of the next field. What is kept is the text after that field, the coordinates, such as
  // "0 2.5 0".
  std::vector<std::string> Positions() {
    std::vector<std::string> out;
    for (const std::string& c : plat::headless::SoundCalls())
      if (c.rfind("position3d", 0) == 0) out.push_back(c.substr(c.find(' ', 11) + 1));
    return out;
  }
};

TEST_F(Manager, TheSoundTableFillsTheTables) {
  testsupport::TempFolder folder;
  PutWave("step1.wav");
  PutWave("step2.wav");
  PutWave("door.wav");
  plat::ClearShownBoxes();
  CSoundManager m(10, 100);
  m.SetAudioEnabled(0, 1);
  ASSERT_EQ(m.Init(Win()), 1);
  // The order of the lines matters: a foot line applies to the range set last, or to tile 0 while
  // no range has been set. Bad lines stand between good ones to show that they neither stop the
  // parsing nor change entries already made.
  const char* lines[] = {"set left foot step1.wav",
                         "set tile range 3,5",
                         "set left foot step1.wav",
                         "SET RIGHT FOOT step2.wav",
                         "set object 10,4,door.wav",
                         "set object 11,0,gone.wav",
                         "set general 7,30,hit.wav",
                         "set object 99999,0,x.wav",
                         "set object 10,5,door.wav",
                         "set tile range -5,99999",
                         "rubbish line",
                         "set tile range 20,30",
                         "set left foot x.wav"};
  for (const char* line : lines) m.ParseSoundLine(line);
  EXPECT_EQ(m.FootstepOf(0, 1), 0);  // before any range: tile 0 only
  for (int tile : {3, 4, 5}) {
    // step1.wav is named twice, yet both uses give index 0: a repeated name shares its sample
    // instead of adding one. The second argument picks the foot, 1 for left and 0 for right.
    EXPECT_EQ(m.FootstepOf(tile, 1), 0);
    EXPECT_EQ(m.FootstepOf(tile, 0), 1);
  }
  EXPECT_EQ(m.FootstepOf(2, 1), -1);
  EXPECT_EQ(m.FootstepOf(6, 0), -1);
  EXPECT_EQ(m.ObjectSoundOf(10, 4), 0);
  EXPECT_TRUE(m.ObjectSamples()[0].loaded);
  EXPECT_GE(m.ObjectSamples()[0].slot, 0);
  ASSERT_EQ(m.GeneralSounds().size(), 1u);
  EXPECT_EQ(m.GeneralSounds()[0].key, 7);
  EXPECT_EQ(m.GeneralSounds()[0].chance, 30);
  // A general sound is only registered when its line is read, so hit.wav, which was never written,
  // is neither loaded nor reported here.
  EXPECT_FALSE(m.Samples()[m.GeneralSounds()[0].sample].loaded);
  EXPECT_EQ(m.ObjectSamples().size(), 2u);    // 99999 and action 5 ignored
  EXPECT_EQ(m.FootstepSamples().size(), 2u);  // an empty range skips its foot lines
  // Object sounds load while their line is parsed, so gone.wav gives the one box. Its entry still
  // counts among the two object samples.
  std::vector<plat::BoxRecord> boxes = plat::ShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Failed loading gone.wav");
  // Names are matched without regard to case, so this returns the existing index rather than
  // registering a second sample.
  EXPECT_EQ(m.RegisterSample("Hit.WAV"), m.GeneralSounds()[0].sample);
}

int gRolls[4];
int gRoll = 0;
// Hands out the scripted rolls in turn. The remainder keeps the index within the four entries
// however often the manager asks.
int Rolled() { return gRolls[gRoll++ % 4]; }

TEST_F(Manager, GeneralSoundsPositionsAndSoundOff) {
  testsupport::TempFolder folder;
  PutWave("a.wav");
  PutWave("b.wav");
  PutWave("c.wav");
  Open(22050);
  CSoundManager m(4, 4);
  m.SetAudioEnabled(0, 1);
  EXPECT_EQ(m.PlayGeneralSound(1, 7, 0, 0, 0, 0), 0);  // none at all
  ASSERT_EQ(m.Init(Win()), 1);
  m.AddGeneralSound(2, 100, "a.wav");
  m.AddGeneralSound(7, 30, "a.wav");
  m.AddGeneralSound(7, 30, "b.wav");
  m.AddGeneralSound(7, 0, "c.wav");
  m.SetListener(1000, 0, 2000);
  plat::SetRandomHook(Rolled);
  // Key 7 has three entries, so a first roll of 5 lands on the last one (5 % 3 = 2). The second
  // roll must be below the entry's chance: 29 passes 30, but 30 does not. Chance 0 refuses even a
  // roll of 0, and only force gets it played.
  struct Case {
    int r1, r2, force, result;
    const char* loaded;
  } cases[] = {{4, 29, 0, 1, "b.wav"},
               {3, 30, 0, 0, nullptr},
               {5, 0, 0, 0, nullptr},
               {5, 99, 1, 1, "c.wav"}};
  for (const Case& c : cases) {
    gRolls[0] = c.r1;
    gRolls[1] = c.r2;
    gRoll = 0;
    EXPECT_EQ(m.PlayGeneralSound(1, 7, 1100, 500, 2000, c.force), c.result) << c.r1 << "," << c.r2;
  }
  // The hook is global, so it has to come off before it can feed scripted rolls to later code.
  plat::SetRandomHook(nullptr);
  // An unknown key returns 1 although nothing plays, unlike the 0 given earlier when the manager
  // had no general sounds at all.
  EXPECT_EQ(m.PlayGeneralSound(1, 9, 0, 0, 0, 0), 1);  // an unknown key
  std::vector<std::string> at = Positions();
  // Only the two cases with result 1 reach a buffer. The listener is at 1000, 0, 2000, so y 500
  // becomes 500 / 200 = 2.5.
  ASSERT_EQ(at.size(), 2u);
  EXPECT_EQ(at[0], "0 2.5 0");  // dx 100 inside the dead zone
  m.SetAudioEnabled(0, 0);
  plat::headless::ClearSoundCalls();
  m.PlaySampleByName("a.wav");
  // Chance 100 and force would both let this sound through, so the empty call list shows that the
  // sound switch is what stops it.
  m.PlayGeneralSound(1, 2, 1000, 0, 2000, 1);
  EXPECT_EQ(m.PlayVoice("wav\\a.wav"), 0);
  EXPECT_TRUE(plat::headless::SoundCalls().empty());
}

TEST_F(Manager, VoicesStopThePreviousOneAndMissingOnesPlayNothing) {
  testsupport::TempFolder folder;
  PutWave("v1.wav");
  PutWave("v2.wav");
  Open(22050);
  CSoundManager m(1, 1);
  m.SetAudioEnabled(0, 1);
  ASSERT_EQ(m.Init(Win()), 1);
  EXPECT_EQ(m.PlayVoice("wav\\v1.wav"), 1);
  AudioStream* first = m.Channels()->Stream(m.VoiceStream());
  EXPECT_TRUE(first->IsPlaying());
  EXPECT_EQ(m.PlayVoice("wav\\v2.wav"), 1);
  EXPECT_TRUE(m.Channels()->Stream(m.VoiceStream())->IsPlaying());
  // A missing file still ends the voice that was playing: the call returns 0, the voice stream
  // becomes -1 and stream 0 falls silent.
  EXPECT_EQ(m.PlayVoice("wav\\none.wav"), 0);
  EXPECT_EQ(m.VoiceStream(), -1);
  EXPECT_FALSE(m.Channels()->Stream(0)->IsPlaying());
}

TEST_F(Manager, NoOutputMeansNoSoundAndTheGameGoesOn) {
  plat::headless::RefuseSoundOutput(true);
  CSoundManager m(1, 1);
  m.SetAudioEnabled(0, 1);
  EXPECT_EQ(m.Init(Win()), 0);
  EXPECT_FALSE(m.SoundOn());
  // These calls carry no expectation of their own; the test is that they return normally after a
  // failed Init.
  m.PlaySampleByName("multi\\sound4.wav");
  m.PlayFootstep(1, 0, 1, 0, 0, 0);
}

class Music : public testsupport::SoundTest {
 protected:
  // As a fixture member the scripted CD outlives the manager in each test body, which may still
  // send it commands while being destroyed.
  plat::ScriptedCd cd;
  void SetUp() override {
    SoundTest::SetUp();
    plat::SetCdService(&cd);
  }
  // Counts the updates until the volume equals the target exactly, so a fade must end on its
  // target and not step past it. The limit of 1000 turns a fade that never arrives into a failed
  // count instead of a hang.
  int Frames(CSoundManager& m, int target) {
    int frames = 0;
    while (m.CdVolume() != target && frames < 1000) {
      m.Update();
      ++frames;
    }
    return frames;
  }
};

TEST_F(Music, FadesAndTrackSwitches) {
  CSoundManager m(1, 1);
  m.SetAudioEnabled(1, 1);
  ASSERT_EQ(m.Init(Win()), 1);
  // Multiplying by 0x10001 puts the same 16-bit volume in the low and the high half, one for each
  // side.
  EXPECT_EQ(cd.volume, 25000u * 0x10001u);
  m.FadeOutCd();
  EXPECT_EQ(Frames(m, 0), 25);
  m.FadeInCd();
  // At 1024 a frame, 25000 takes 24.4 steps, so the 25th frame is a short one that stops at the
  // target.
  EXPECT_EQ(Frames(m, 25000), 25);
  cd.commands.clear();
  m.PlayMusicTrack(3);
  EXPECT_EQ(cd.commands, (std::vector<std::string>{"open cdaudio", "timeformat tmsf", "play 3 4"}));
  cd.commands.clear();
  m.PlayMusicTrack(3);
  EXPECT_TRUE(cd.commands.empty());
  // With track 3 playing, a new track is not started at once. It waits as pending while the old
  // one fades.
  m.PlayMusicTrack(5);
  EXPECT_EQ(m.PendingCdTrack(), 5);
  m.PlayMusicTrack(7);  // a second switch replaces the pending track
  EXPECT_EQ(m.PendingCdTrack(), 7);
  EXPECT_EQ(m.CdStep(), -512);
  cd.commands.clear();
  // The switch fades at 512 a frame: 25000 / 512 = 48.8, hence 49 frames. The update that reaches
  // 0 also changes the track and sets the step to 1024, so the checks below see the new state
  // before the fade in has begun.
  EXPECT_EQ(Frames(m, 0), 49);
  EXPECT_EQ(m.GetCurrentCdTrack(), 7);
  EXPECT_EQ(m.PendingCdTrack(), -1);
  EXPECT_NE(std::find(cd.commands.begin(), cd.commands.end(), "stop cdaudio"), cd.commands.end());
  EXPECT_NE(std::find(cd.commands.begin(), cd.commands.end(), "close cdaudio"), cd.commands.end());
  EXPECT_EQ(m.CdStep(), 1024);
  m.SetAudioEnabled(0, 1);  // off: the saved volume goes back
  EXPECT_EQ(cd.volume, 0xFFFFu * 0x10001u);
}

TEST_F(Music, CdOffIsInert) {
  CSoundManager m(1, 1);
  m.SetAudioEnabled(0, 1);
  ASSERT_EQ(m.Init(Win()), 1);
  // Sound is on and only the CD is off, yet the fight music, which is a stream, does not start
  // either.
  EXPECT_EQ(m.PlayCdTrack(Win(), 10, 255), 0);
  m.PlayMusicTrack(3);
  m.FadeOutCd();
  m.StartFightMusic();
  m.Update();
  EXPECT_TRUE(cd.commands.empty());
  EXPECT_EQ(m.FightStream(), -1);
}

// Region 5 covers x below 100 and region 9 covers 100 to 199. Every other name maps to region 1,
// which contains nothing. The row is ignored, so any effect of y comes from the manager itself.
class FakeRegions : public CMusicRegions {
 public:
  int FindByName(const char* name) override {
    return std::string(name) == "mswamp" ? 5 : std::string(name) == "mstone" ? 9 : 1;
  }
  int Contains(int region, int x, int) override {
    return (region == 5 && x < 100) || (region == 9 && x >= 100 && x < 200);
  }
};

TEST_F(Music, RegionMusic) {
  FakeRegions regions;
  SetMusicRegions(&regions);
  CSoundManager m(1, 1);
  m.SetAudioEnabled(1, 1);
  ASSERT_EQ(m.Init(Win()), 1);
  // x 50 lies in the swamp, but row 40000 decides first and gives track 2. Nothing is playing yet,
  // so the track starts at once and is current, not pending.
  m.SelectRegionMusic(50, 40000, 0);
  EXPECT_EQ(m.GetCurrentCdTrack(), 2);
  cd.commands.clear();
  m.SelectRegionMusic(50, 100, 0);  // the swamp: track 8, fading over
  EXPECT_EQ(m.PendingCdTrack(), 8);
  EXPECT_EQ(m.MusicRegion(), 5);
  m.SelectRegionMusic(60, 100, 0);  // the same region: nothing
  EXPECT_EQ(m.PendingCdTrack(), 8);
  m.SelectRegionMusic(150, 100, 0);  // the stone region
  EXPECT_EQ(m.PendingCdTrack(), 3);
  // x 500 is in no region, so the last argument chooses: 0 gives track 6 and 1 gives track 5, even
  // though the position stays the same.
  m.SelectRegionMusic(500, 100, 0);
  EXPECT_EQ(m.PendingCdTrack(), 6);
  m.SelectRegionMusic(500, 100, 1);
  EXPECT_EQ(m.PendingCdTrack(), 5);
  // The fake is a local object, so the global pointer to it must be cleared before the test ends.
  SetMusicRegions(nullptr);
}

// Without regions put in place, region music reads the game's own regions.
TEST_F(Music, RegionMusicReadsTheGamesRegions) {
  CRegionManager world;
  const char* names[] = {"mstone", "malduin", "mlrak", "marmo", "mrow",
                         "mswamp", "mdeath", "mblack", "mmage", "mtemple"};
  for (int k = 0; k < 10; ++k) {
    // Region k: the square of columns k * 1000 to k * 1000 + 999 and rows 0 to 999.
    world.AddPoint(k * 1000, 0);
    world.AddPoint(k * 1000 + 999, 0);
    world.AddPoint(k * 1000 + 999, 999);
    world.AddPoint(k * 1000, 999);
    // ClosePolygon turns the points added so far into a region and returns its index, which the
    // rename needs.
    world.RenameRegion(world.ClosePolygon(), names[k]);
  }
  gRegions = &world;
  SetMusicRegions(nullptr);
  CSoundManager m(1, 1);
  m.SetAudioEnabled(1, 1);
  ASSERT_EQ(m.Init(Win()), 1);
  m.SelectRegionMusic(5500, 500, 0);  // the swamp: track 8
  EXPECT_EQ(m.GetCurrentCdTrack(), 8);
  EXPECT_EQ(m.MusicRegion(), world.FindByName("mswamp"));
  m.SelectRegionMusic(500, 500, 0);  // the stone region: track 3, fading over
  EXPECT_EQ(m.PendingCdTrack(), 3);
  gRegions = nullptr;
}

TEST_F(Music, TheFightStreamLoopsInTheRecordingAndFadesOut) {
  testsupport::TempFolder folder;
  ASSERT_TRUE(testsupport::PutSampleWorld());
  Open(22050);
  CSoundManager m(1, 1);
  m.SetAudioEnabled(1, 1);
  ASSERT_EQ(m.Init(Win()), 1);
  m.StartFightMusic();
  ASSERT_EQ(m.FightStream(), 0);
  Pass(1000);
  std::vector<int16_t> out = plat::headless::SoundRecording();
  int loud = 0;
  for (int16_t v : out) loud += std::abs(v) > 1000;
  // Asks for more than a tenth of the samples above 1000, so a short click at the start would not
  // pass for a second of music.
  EXPECT_GT(loud, int(out.size() / 10));
  m.StartFightMusic();  // the fight stream (stream 0) plays: nothing changes
  EXPECT_EQ(m.FightStream(), 0);
  // The CD fades to silence under the fight stream, and fading the fight music out sends it back
  // to 25000.
  EXPECT_EQ(m.CdTarget(), 0);
  m.FadeOutFightMusic();
  EXPECT_EQ(m.CdTarget(), 25000);
  plat::headless::ClearSoundCalls();
  m.StartFightMusic();  // nor while it fades out: the CD goes on fading in
  EXPECT_EQ(m.CdTarget(), 25000);
  EXPECT_EQ(m.CdStep(), 1024);
  EXPECT_TRUE(plat::headless::SoundCalls().empty());
  int frames = 0;
  // The stream index turns to -1 only when the fade has finished, so this loop measures its
  // length; the limit of 100 prevents a hang.
  while (m.FightStream() >= 0 && frames < 100) {
    m.Update();
    ++frames;
  }
  EXPECT_EQ(frames, 38);
}

// The sample world's chest: its open sound in a 3-D buffer, heard at its point's gains.
TEST_F(Manager, TheSampleWorldsChestSoundsAtItsPoint) {
  testsupport::TempFolder folder;
  ASSERT_TRUE(testsupport::PutSampleWorld());
  Open(22050);
  CSoundManager m(7, 7);
  m.SetAudioEnabled(0, 1);
  ASSERT_EQ(m.Init(Win()), 1);
  ASSERT_GE(m.ObjectSoundOf(3, 0), 0);
  m.SetListener(0, 0, 0);
  plat::headless::ClearSoundCalls();
  plat::headless::ClearSoundRecording();
  m.PlayObjectSound(1003, 3, 0, 400, 0, 0);  // x 2 units to the right
  std::vector<std::string> calls = plat::headless::SoundCalls();
  // Matching at position 0 with the space after 0x12 accepts only that exact flags value, not a
  // longer one beginning with the same digits.
  EXPECT_NE(
      std::find_if(calls.begin(), calls.end(),
                   [](const std::string& c) { return c.rfind("create flags 0x12 ", 0) == 0; }),
      calls.end());
  EXPECT_EQ(Positions(), (std::vector<std::string>{"2 0 0"}));
  Pass(300);
  std::vector<int16_t> out = plat::headless::SoundRecording();
  int left = 0, right = 0;
  // The recording interleaves the two sides, left first, so each step of 2 reads one frame.
  for (size_t k = 0; k < out.size(); k += 2) {
    left = std::max(left, std::abs(int(out[k])));
    right = std::max(right, std::abs(int(out[k + 1])));
  }
  EXPECT_EQ(left, 0);  // q = 1: all to the right, at half gain
  EXPECT_GT(right, 1000);
  // The interface chimes sit under wav\multi.
  m.PlaySampleByName("multi\\sound4.wav");
  EXPECT_TRUE(m.Channels()->Channel(0)->IsPlaying());
}

}  // namespace
