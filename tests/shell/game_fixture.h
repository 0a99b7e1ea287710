// The fixture of the shell's tests: the headless backend in a fresh folder, the call record on,
// fatal ends turned into exceptions, and helpers that lay out the files the start-up reads.
//
// Tests that start the game run on the generated sample world, so that a manager which replaces
// its stand-in finds real lists to read. The order tests read the call record: a real class
// keeps RecordCall at the entry of each design call they name (a trace point, never inside a
// loop); a test that asserted a stand-in's arguments moves to the real effect once one shows.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/call_log.h"
#include "core/options_record.h"
#include "core/debug_log.h"
#include "core/message_box.h"
#include "platform/clock.h"
#include "platform/dialogs/dialog.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/dialogs/msgbox.h"
#include "platform/process.h"
#include "platform/system.h"
#include "render/screen_size.h"
#include "render/video_mem.h"
#include "sample/sample_map.h"
#include "shell/frames.h"
#include "shell/loading_screen.h"
#include "shell/winmain.h"
#include "tests/support/fatal_end.h"
#include "tests/support/file_text.h"
#include "tests/support/golden.h"
#include "tests/support/headless_fixture.h"
#include "world/map.h"
#include "world/world_file.h"
#include "tests/support/sample_world.h"
#include "tests/support/temp_folder.h"

namespace testsupport {

// Answers every start with a child that has already ended with the given code, or refuses.
class FakeStarter : public plat::ProcessStarter {
 public:
  struct EndedChild : plat::Process {
    explicit EndedChild(int c) : code(c) {}
    plat::ProcessState Wait(uint32_t) override { return plat::ProcessState::Exited; }
    bool WaitIdle(uint32_t) override { return false; }
    int ExitCode() const override { return code; }
    int TermSignal() const override { return -1; }
    void Terminate() override {}
    int code;
  };
  std::unique_ptr<plat::Process> Start(const plat::ProcessSpec& spec, std::string* error) override {
    started.push_back(spec);
    if (refuse) {
      *error = "No such file or directory";
      return nullptr;
    }
    return std::make_unique<EndedChild>(exitCode);
  }
  std::vector<plat::ProcessSpec> started;
  bool refuse = true;
  int exitCode = 0;
};

class GameTest : public HeadlessTest {
 public:
  void SetUp() override {
    HeadlessTest::SetUp();
    folder_ = std::make_unique<TempFolder>();
    ResetLogsForTest();
    plat::ClearShownBoxes();
    plat::ClearDialogRecord();
    plat::SetProcessStarter(&starter_);
    plat::SetEndProcessOverride([](int code) { throw testsupport::Ended(code); });
    SetCallRecording(true);
  }
  void TearDown() override {
    EndLoadingScreen();
    SetCallRecording(false);
    plat::SetEndProcessOverride(nullptr);
    plat::SetProcessStarter(nullptr);
    plat::SetClockSource(nullptr);
    folder_.reset();
    HeadlessTest::TearDown();
  }

  // A key pressed and released on the game's window, its messages handled.
  void PressGameKey(int vk) {
    plat::headless::KeyDown(vk, gMainWindow.load());
    plat::headless::KeyUp(vk, gMainWindow.load());
    Pump();
  }
  // Game frames 60 ms apart on the clock (one logic tick each), the check after each one until
  // it answers false. -> the frames run.
  static int RunGameFrames(plat::VirtualClock& clock, int n, const std::function<bool()>& each = nullptr) {
    for (int i = 0; i < n; ++i) {
      clock.Advance(60);
      GameFrame();
      if (each && !each()) return i + 1;
    }
    return n;
  }

  // Where an object stands on the sample's island: its map point and its slot in its cell.
  struct TObjectAddress {
    int x, y, slot;
  };
  // Every object of the type on the island, row after row.
  static std::vector<TObjectAddress> IslandObjectsOf(int type) {
    std::vector<TObjectAddress> found;
    for (int row = 0; row < sample::kIslandCells; ++row)
      for (int column = 0; column < sample::kIslandCells; ++column) {
        TMapCell cell;
        const int c = sample::kIslandColumn + column, r = sample::kIslandRow + row;
        gMap->ReadCell(c, r, &cell);
        for (int i = 0; i < cell.count; ++i)
          if (cell.objects[i].Type() == type) found.push_back({c * 64 + cell.objects[i].X(), r * 64 + cell.objects[i].Y(), i});
      }
    return found;
  }

  // A 40-byte options record from ten fields.
  static void PutOptions(const std::vector<int32_t>& fields, size_t bytes = 40) {
    std::string data;
    for (int32_t f : fields)
      for (int k = 0; k < 4; ++k) data.push_back(static_cast<char>(static_cast<uint32_t>(f) >> (8 * k)));
    data.resize(bytes, '\0');
    ASSERT_TRUE(Put("options.000", data));
  }
  static std::vector<int32_t> OptionsFields() {
    std::string data = Slurp("options.000");
    std::vector<int32_t> fields;
    for (size_t i = 0; i + 4 <= data.size(); i += 4) {
      uint32_t v = 0;
      for (int k = 0; k < 4; ++k) v |= static_cast<uint32_t>(static_cast<uint8_t>(data[i + k])) << (8 * k);
      fields.push_back(static_cast<int32_t>(v));
    }
    return fields;
  }

  // The sample world with its own options record (windowed, RGB565): the OPTIONS dialog
  // shows, and with no script closes at once, keeping the record.
  static void PutSampleWorld() {
    ASSERT_TRUE(testsupport::PutSampleWorld(plat::PixelFormat::Rgb565));
  }
  // A first start on fresh data: the sample world drawn in RGB555 (the format a missing
  // record stands for) and no "options.000", so no dialog and full screen.
  static void PutFirstStartWorld() {
    ASSERT_TRUE(testsupport::PutSampleWorld(plat::PixelFormat::Rgb555));
    ASSERT_TRUE(plat::RemoveFile(kOptionsFile));
  }
  // An empty world under the name (what a client makes from the delta).
  static bool PutEmptyWorld(const char* name) {
    CWorldFileWriter writer(name);
    std::vector<TMapCell> cells(kMapColumns, EmptyMapCell());
    for (int row = 0; row < kMapRows; ++row) writer.AddRow(cells.data());
    return writer.Commit();
  }

  // The recorded calls that begin with one of the prefixes, in order.
  // The hash of the frame the game last drew.
  static TPictureHash Picture() {
    EXPECT_TRUE(gVideoMem->Lock());
    TPictureHash picture = HashSurface16(gVideoMem->GetBuffer(), gScreenWidth, gScreenHeight, gVideoMem->GetPitch());
    gVideoMem->Unlock();
    return picture;
  }
  static std::vector<std::string> Calls(std::initializer_list<const char*> prefixes) {
    std::vector<std::string> out;
    for (const std::string& call : RecordedCalls())
      for (const char* p : prefixes)
        if (call.rfind(p, 0) == 0) {
          out.push_back(call);
          break;
        }
    return out;
  }
  // Whether the calls appear in this order (others may come between).
  static bool InOrder(const std::vector<std::string>& expected) {
    std::vector<std::string> calls = RecordedCalls();
    auto at = calls.begin();
    for (const std::string& e : expected) {
      at = std::find(at, calls.end(), e);
      if (at == calls.end()) return false;
      ++at;
    }
    return true;
  }
  static std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const plat::BoxRecord& box : plat::ShownBoxes()) texts.push_back(box.text);
    return texts;
  }

  // Runs the call and gives the exit code it ended the program with, or -1 when it returned.
  template <typename F>
  static int FatalCode(F call) {
    try {
      call();
    } catch (const testsupport::Ended& end) {
      return end.code;
    }
    return -1;
  }

  FakeStarter starter_;
  std::unique_ptr<TempFolder> folder_;
};

// The real game started on the sample world, its clock a virtual one.
class SampleGameTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    PutSampleWorld();
    plat::SetClockSource(&clock_);
    StartGame();
  }
  plat::VirtualClock clock_{100000};
};

}  // namespace testsupport
