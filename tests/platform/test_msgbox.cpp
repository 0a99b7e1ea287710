// Message boxes on the headless backend: answers by keys and clicks, the record and queued
// answers, boxes answered at once, boxes from a second thread and before any window, the
// layout of long texts.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/dialogs/dialog.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "platform/dialogs/msgbox.h"
#include "platform/threads.h"
#include "platform/window.h"
#include "tests/support/headless_fixture.h"

namespace {

using namespace plat;
using testsupport::Centre;

class Boxes : public testsupport::HeadlessTest {
 protected:
  void TearDown() override {
    SetAnswerBoxesAtOnce(false);
    HeadlessTest::TearDown();
  }
  // Shows a box whose user acts as 'user' says once it is up.
  static int Ask(BoxButtons buttons, std::function<void(Window)> user, Window owner = nullptr) {
    headless::OnDialogShown(std::move(user));
    int answer = ShowMessageBox(owner, "Save macro ?", "", buttons);
    headless::OnDialogShown(nullptr);
    return answer;
  }
};

TEST_F(Boxes, AreAnsweredByTheirKeysAndButtons) {
  struct Case {
    const char* what;
    BoxButtons buttons;
    std::function<void(Window)> user;
    int expected;
  } cases[] = {
      {"Return on OK", BoxButtons::Ok, [](Window b) { Keys(b, {kVkReturn}); }, kBoxOk},
      {"Escape on OK", BoxButtons::Ok, [](Window b) { Keys(b, {kVkEscape}); }, kBoxOk},
      {"Space on OK", BoxButtons::Ok, [](Window b) { Keys(b, {kVkSpace}); }, kBoxOk},
      {"the close box of an OK box", BoxButtons::Ok,
       [](Window b) { headless::Click(b, Centre(headless::DialogCloseBoxRect(b))); }, kBoxOk},
      {"Return on Yes/No", BoxButtons::YesNo, [](Window b) { Keys(b, {kVkReturn}); }, kBoxYes},
      {"Tab to No, Return", BoxButtons::YesNo, [](Window b) { Keys(b, {kVkTab, kVkReturn}); }, kBoxNo},
      {"Right to No, Space", BoxButtons::YesNo, [](Window b) { Keys(b, {kVkRight, kVkSpace}); }, kBoxNo},
      {"the key N", BoxButtons::YesNo, [](Window b) { Keys(b, {'N'}); }, kBoxNo},
      {"a click on No", BoxButtons::YesNo, [](Window b) { headless::Click(b, Centre(headless::DialogItemRect(b, kBoxNo))); },
       kBoxNo},
  };
  for (const Case& c : cases) EXPECT_EQ(Ask(c.buttons, c.user), c.expected) << c.what;
}

TEST_F(Boxes, YesNoBoxesIgnoreEscapeAndClosingAndHaveNoCloseBox) {
  QueueBoxAnswer(kBoxNo);  // what the layer answers once nothing is left to do
  bool noCloseBox = false;
  int answer = Ask(BoxButtons::YesNo, [&](Window b) {
    noCloseBox = headless::DialogCloseBoxRect(b).Empty();
    Keys(b, {kVkEscape});
    headless::Close(b);
  });
  EXPECT_EQ(answer, kBoxNo);
  EXPECT_TRUE(noCloseBox);
}

TEST_F(Boxes, AreRecordedAndAnsweredFromTheQueueOrByDefault) {
  QueueBoxAnswer(kBoxNo);
  QueueBoxAnswer(kBoxCancel);
  EXPECT_EQ(ShowMessageBox(nullptr, "first", "One", BoxButtons::YesNo), kBoxNo);
  EXPECT_EQ(ShowMessageBox(nullptr, "second", "Two"), kBoxCancel);
  EXPECT_EQ(ShowMessageBox(nullptr, "third", "Three", BoxButtons::YesNo), kBoxYes);
  EXPECT_EQ(ShowMessageBox(nullptr, "fourth", ""), kBoxOk);
  std::vector<BoxRecord> boxes = ShownBoxes();
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[0].caption, "One");
  EXPECT_EQ(boxes[0].text, "first");
  EXPECT_EQ(boxes[0].buttons, BoxButtons::YesNo);
  EXPECT_EQ(boxes[3].caption, "");
  EXPECT_EQ(boxes[3].buttons, BoxButtons::Ok);
  // Without a display the layer answers at once, and still records.
  headless::SetDisplayAvailable(false);
  QueueBoxAnswer(kBoxNo);
  EXPECT_EQ(ShowMessageBox(nullptr, "fifth", "Five", BoxButtons::YesNo), kBoxNo);
  EXPECT_EQ(ShownBoxes().size(), 5u);
  ClearShownBoxes();
  EXPECT_TRUE(ShownBoxes().empty());
  int beeps = BeepCount();
  Beep();
  EXPECT_EQ(BeepCount(), beeps + 1);
}

TEST_F(Boxes, AnsweredAtOnceAreRecordedWithoutBeingShown) {
  int shown = 0;
  auto user = [&](Window b) {
    ++shown;
    Keys(b, {kVkTab, kVkReturn});
  };
  SetAnswerBoxesAtOnce(true);
  QueueBoxAnswer(kBoxNo);
  EXPECT_EQ(Ask(BoxButtons::YesNo, user), kBoxNo);
  EXPECT_EQ(Ask(BoxButtons::YesNo, user), kBoxYes);
  EXPECT_EQ(Ask(BoxButtons::Ok, user), kBoxOk);
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(ShownBoxes().size(), 3u);
  // Switched off, boxes are shown and answered by their user again.
  SetAnswerBoxesAtOnce(false);
  EXPECT_EQ(Ask(BoxButtons::YesNo, user), kBoxNo);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(ShownBoxes().size(), 4u);
}

TEST_F(Boxes, OpenBeforeAnyWindowAndLeaveNoWindowBehind) {
  Window seen = nullptr;
  EXPECT_EQ(Ask(BoxButtons::Ok, [&](Window b) {
              seen = b;
              EXPECT_EQ(FocusWindow(), b);
              Keys(b, {kVkReturn});
            }),
            kBoxOk);
  EXPECT_NE(seen, nullptr);
  EXPECT_FALSE(IsWindow(seen));
  EXPECT_EQ(FocusWindow(), nullptr);
}

// The main window's procedure notes every thread it runs on.
std::mutex gThreadsMutex;
std::vector<std::thread::id> gMainProcThreads;
LResult MainProc(Window window, uint32_t message, WParam wParam, LParam lParam) {
  {
    std::lock_guard<std::mutex> guard(gThreadsMutex);
    gMainProcThreads.push_back(std::this_thread::get_id());
  }
  return testsupport::RecordingProc(window, message, wParam, lParam);
}

TEST_F(Boxes, FromASecondThreadNeedNothingOfTheMainThread) {
  RegisterWindowClass({"Main", MainProc, 0, Background::None, ""});
  Window main = CreateWindow("Main", "Main", kStyleOverlapped, 0, 0, 640, 480);
  ShowWindow(main, ShowMode::Normal);
  Pump();
  gMainProcThreads.clear();
  testsupport::ReceivedMessages().clear();
  PostMessage(main, kMsgUser, 1, 0);

  // The main thread waits on a lock that the box's thread never takes; the box is answered
  // on its own thread all the same.
  std::mutex receiveLock;
  std::unique_lock<std::mutex> held(receiveLock);
  Event answered(Event::Kind::ManualReset);
  std::atomic<int> answer{0};
  std::atomic<bool> ownerDisabled{false};
  headless::OnDialogShown([&](Window box) {
    ownerDisabled = !IsWindowEnabled(main);
    headless::PressKey(kVkTab, box);
    headless::PressKey(kVkReturn, box);
  });
  std::thread receiver([&] {
    answer = ShowMessageBox(main, "Can't create player", "Message from 'Ostravel'", BoxButtons::YesNo);
    answered.Set();
  });
  EXPECT_TRUE(answered.Wait(10000));
  held.unlock();
  receiver.join();
  headless::OnDialogShown(nullptr);
  EXPECT_EQ(answer.load(), kBoxNo);
  EXPECT_TRUE(ownerDisabled.load());
  EXPECT_TRUE(IsWindowEnabled(main));

  // What the box did to the main window waits in the main thread's queue, behind what was
  // there before; the main window's procedure ran on the main thread only.
  EXPECT_TRUE(gMainProcThreads.empty());
  Pump();
  std::vector<uint32_t> kinds = testsupport::ReceivedKinds({kMsgUser, kMsgEnable, kMsgKillFocus, kMsgSetFocus});
  EXPECT_EQ(kinds, (std::vector<uint32_t>{kMsgUser, kMsgEnable, kMsgKillFocus, kMsgEnable, kMsgSetFocus}));
  for (std::thread::id id : gMainProcThreads) EXPECT_EQ(id, std::this_thread::get_id());
  EXPECT_EQ(FocusWindow(), main);
}

TEST_F(Boxes, FromASecondThreadKeepTheirMessagesFromTheMainLoop) {
  Window main = MakeWindow();
  ShowWindow(main, ShowMode::Normal);
  std::atomic<bool> done{false};
  headless::OnDialogShown([](Window box) {
    for (int i = 0; i < 20; ++i) headless::PressKey(kVkShift, box);
    headless::PressKey(kVkReturn, box);
  });
  std::thread receiver([&] {
    ShowMessageBox(main, "Player joined", "Message from 'Ostravel'");
    done = true;
  });
  // The main loop goes on meanwhile and never takes what belongs to the box.
  int foreign = 0;
  while (!done.load()) {
    Message message;
    if (PeekMessage(&message)) {
      foreign += message.window != main;
      DispatchMessage(message);
    }
  }
  receiver.join();
  headless::OnDialogShown(nullptr);
  EXPECT_EQ(foreign, 0);
}

TEST_F(Boxes, FromASecondThreadOutliveTheirOwner) {
  Window main = MakeWindow();
  Event boxUp(Event::Kind::ManualReset), ownerGone(Event::Kind::ManualReset);
  Window owner = main;
  bool boxAlive = false;
  QueueBoxAnswer(kBoxCancel);  // what a box that vanished would answer
  headless::OnDialogShown([&](Window box) {
    boxUp.Set();
    ownerGone.Wait(10000);
    boxAlive = IsWindow(box);
    owner = WindowOwner(box);
    headless::PressKey(kVkReturn, box);
  });
  std::atomic<int> answer{0};
  std::thread receiver([&] { answer = ShowMessageBox(main, "Session lost", "Message from 'Ostravel'"); });
  ASSERT_TRUE(boxUp.Wait(10000));
  EXPECT_TRUE(DestroyWindow(main));  // on its own thread, while the box is up on the other
  ownerGone.Set();
  receiver.join();
  headless::OnDialogShown(nullptr);
  EXPECT_EQ(answer.load(), kBoxOk);
  EXPECT_TRUE(boxAlive);
  EXPECT_EQ(owner, nullptr);
}

TEST_F(Boxes, WrapLongTextsAndStayOnTheDesktop) {
  struct Case {
    const char* what;
    std::string text;
    Size desktop;
    int minWidth, maxWidth;
  } cases[] = {
      {"a short text", "File reading error", {1024, 768}, 160, 260},
      {"a long line is wrapped to 480 pixels", std::string(60, 'x') + " " + std::string(300, 'y'), {1024, 768}, 480, 520},
      {"a text too tall for the desktop is widened", std::string(1023, 'w'), {640, 200}, 560, 640},
  };
  for (const Case& c : cases) {
    headless::SetDesktopSize(c.desktop);
    Size size;
    Point origin;
    Rect ok;
    headless::OnDialogShown([&](Window b) {
      size = ClientSize(b);
      origin = ClientOrigin(b);
      ok = headless::DialogItemRect(b, kBoxOk);
    });
    ShowMessageBox(nullptr, c.text, "Message");
    headless::OnDialogShown(nullptr);
    EXPECT_GE(size.width, c.minWidth) << c.what;
    EXPECT_LE(size.width, c.maxWidth) << c.what;
    EXPECT_GE(origin.x, 0) << c.what;
    EXPECT_LE(origin.x + size.width, c.desktop.width) << c.what;
    EXPECT_LE(ok.bottom, size.height) << c.what;
    // The OK button is centred.
    EXPECT_NEAR(ok.left + ok.right, size.width, 2) << c.what;
  }
}

}  // namespace
