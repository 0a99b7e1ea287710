// The logs (banners, flushing, the newest lines kept, the thread split), the boxes, the heap check
// and the trace file.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/debug_log.h"
#include "core/heap_check.h"
#include "core/message_box.h"
#include "net/receive_thread.h"
#include "platform/files.h"
#include "platform/dialogs/msgbox.h"
#include "platform/system.h"
#include "tests/support/fatal_end.h"
#include "tests/support/file_text.h"
#include "tests/support/temp_folder.h"

namespace {

using testsupport::Slurp;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

class Logs : public ::testing::Test {
 protected:
  void SetUp() override { ResetLogsForTest(); }
  void TearDown() override { ResetLogsForTest(); }
  testsupport::TempFolder folder_;
};

TEST_F(Logs, NewRunStartsTheFileWithItsBannerAndFlushesEachLine) {
  ASSERT_TRUE(plat::WriteWholeFile("debug.lst", "old run\n", 8));
  DebugLog("first %d", 1);
  // Flushed at once: the file holds the line while the log is still open.
  std::vector<std::string> lines = Lines(Slurp("debug.lst"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("Debug Log.", 0), 0u);
  EXPECT_EQ(lines[1], "first 1");
  // Closed and used again, the log goes on at its end without a second banner.
  CloseDebugLog();
  DebugLog("second");
  lines = Lines(Slurp("debug.lst"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2], "second");
  EXPECT_EQ(DebugLogLines(), (std::vector<std::string>{"first 1", "second"}));
}

// Memory keeps the newest lines only; the file keeps every one.
TEST_F(Logs, MemoryKeepsTheNewestLinesAndTheFileEveryLine) {
  const size_t written = kKeptLogLines + 10;
  for (size_t i = 0; i < written; ++i) DebugLog("line %zu", i);
  std::vector<std::string> kept = DebugLogLines();
  ASSERT_EQ(kept.size(), kKeptLogLines);
  EXPECT_EQ(kept.front(), "line 10");
  EXPECT_EQ(kept.back(), "line " + std::to_string(written - 1));
  EXPECT_EQ(Lines(Slurp("debug.lst")).size(), written + 1);
}

TEST_F(Logs, LongLinesAreCutToTheLineBuffer) {
  const std::string exact(255, 'x');
  DebugLog("%s", exact.c_str());
  DebugLog("%s", std::string(300, 'y').c_str());
  std::vector<std::string> lines = Lines(Slurp("debug.lst"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], exact);
  EXPECT_EQ(lines[2], std::string(255, 'y'));
}

TEST_F(Logs, ClearingTheKeptLinesLeavesTheFile) {
  DebugLog("a");
  DebugLog("b");
  ClearDebugLogLines();
  EXPECT_TRUE(DebugLogLines().empty());
  DebugLog("c");
  EXPECT_EQ(DebugLogLines(), std::vector<std::string>{"c"});
  std::vector<std::string> lines = Lines(Slurp("debug.lst"));
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), (std::vector<std::string>{"a", "b", "c"}));
}

// Lines of the receive thread inside its pass go to "mdebug.lst", all others to
// "debug.lst", whichever of the two calls writes them, and none is lost while the other
// thread is busy.
TEST_F(Logs, ReceivePassLinesGoToTheThreadLog) {
  DebugLog("main before");
  ThreadLog("main thread log");
  std::thread receive([] {
    ThreadLog("receive outside the pass");
    SetReceiveBusy(true);
    EXPECT_TRUE(ReceiveBusy());
    EXPECT_TRUE(InReceivePass());
    ThreadLog("receive in the pass");
    DebugLog("debug in the pass");
    // The main thread writes while this thread is in its pass.
    std::thread main([] {
      EXPECT_TRUE(ReceiveBusy());
      EXPECT_FALSE(InReceivePass());
      DebugLog("main during the pass");
    });
    main.join();
    SetReceiveBusy(false);
  });
  receive.join();
  EXPECT_FALSE(ReceiveBusy());
  std::vector<std::string> debug = Lines(Slurp("debug.lst"));
  std::vector<std::string> thread = Lines(Slurp("mdebug.lst"));
  ASSERT_FALSE(thread.empty());
  EXPECT_EQ(thread[0].rfind("MDebug Log.", 0), 0u);
  EXPECT_EQ(std::vector<std::string>(debug.begin() + 1, debug.end()),
            (std::vector<std::string>{"main before", "main thread log", "receive outside the pass",
                                      "main during the pass"}));
  EXPECT_EQ(std::vector<std::string>(thread.begin() + 1, thread.end()),
            (std::vector<std::string>{"receive in the pass", "debug in the pass"}));
  EXPECT_EQ(ThreadLogLines(), (std::vector<std::string>{"receive in the pass", "debug in the pass"}));
}

TEST_F(Logs, ErrorBoxShowsTheTextAndEnds) {
  int beeps = plat::BeepCount();
  int code = -1;
  {
    testsupport::CatchEnd end;
    try {
      ErrorBox("x %d", 5);
    } catch (const testsupport::Ended& ended) {
      code = ended.code;
    }
  }
  EXPECT_EQ(code, kFatalExitCode);
  std::vector<plat::BoxRecord> boxes = plat::ShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, kErrorBoxCaption);
  EXPECT_EQ(boxes[0].text, "x 5");
  EXPECT_EQ(plat::BeepCount(), beeps + 1);
}

TEST_F(Logs, ErrorBoxEndsWithTheFatalCodeAndTheLogWritten) {
  EXPECT_EXIT(
      {
        DebugLog("before the end");
        ErrorBox("Can't open %s", "npclist.dat");
      },
      ::testing::ExitedWithCode(kFatalExitCode), "");
  std::vector<std::string> lines = Lines(Slurp("debug.lst"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "before the end");
}

// A fatal box from another thread ends the program with its code while the main thread goes
// on writing: the file holds every line in order, each one whole.
TEST_F(Logs, ErrorBoxFromAnotherThreadEndsWithTheFatalCodeAndEveryLineWritten) {
  EXPECT_EXIT(
      {
        for (int i = 0; i < 50; ++i) DebugLog("line %d", i);
        std::thread([] { ErrorBox("Session lost"); }).detach();
        // Bounded, so a box that ended nothing fails the test instead of hanging it.
        for (int i = 50; i < 1000000; ++i) DebugLog("line %d", i);
      },
      ::testing::ExitedWithCode(kFatalExitCode), "");
  const std::string text = Slurp("debug.lst");
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  std::vector<std::string> lines = Lines(text);
  ASSERT_GT(lines.size(), 50u);
  EXPECT_EQ(lines[0].rfind("Debug Log.", 0), 0u);
  for (size_t i = 1; i < lines.size(); ++i) ASSERT_EQ(lines[i], "line " + std::to_string(i - 1));
}

TEST_F(Logs, NoticeBoxReturnsTheAnswerAndGoesOn) {
  plat::ClearShownBoxes();
  plat::QueueBoxAnswer(plat::kBoxCancel);
  int beeps = plat::BeepCount();
  EXPECT_EQ(NoticeBox("No Sound"), plat::kBoxCancel);
  EXPECT_EQ(NoticeBox("%s", std::string(2000, 'n').c_str()), plat::kBoxOk);
  std::vector<plat::BoxRecord> boxes = plat::ShownBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, "Message from 'Ostravel'");
  EXPECT_EQ(boxes[0].text, "No Sound");
  EXPECT_EQ(boxes[1].text, std::string(1023, 'n'));
  EXPECT_EQ(plat::BeepCount(), beeps + 2);
}

// The address sanitizer's allocator keeps its own figures (gcc and clang name it apart).
#if defined(__SANITIZE_ADDRESS__)
#define HEAP_FIGURES_HIDDEN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HEAP_FIGURES_HIDDEN 1
#endif
#endif

TEST(HeapCheck, CountsAKeptAllocation) {
#if defined(HEAP_FIGURES_HIDDEN)
  GTEST_SKIP() << "the sanitizer's allocator keeps its own figures";
#else
  const size_t size = 1 << 20;
  size_t before = HeapCheck(0);
  std::vector<char>* kept = new std::vector<char>(size, 'k');
  EXPECT_GE(HeapCheck(0), before + size);
  delete kept;
#endif
}

TEST(TraceFile, CountsUpAcrossFiles) {
  testsupport::TempFolder folder;
  WriteTraceFile(3);
  std::string first = Slurp("deb3.trc");
  WriteTraceFile(3);
  std::string second = Slurp("deb3.trc");
  ASSERT_EQ(first.rfind("Trace data ", 0), 0u);
  int n = std::stoi(first.substr(11));
  EXPECT_EQ(second, "Trace data " + std::to_string(n + 1) + "\n");
}

}  // namespace
