// A test fixture on the headless backend: a clean window world before and after each test,
// a window procedure that records what it gets, and keys and clicks as a user gives them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/messages.h"
#include "platform/system.h"
#include "platform/window.h"

namespace testsupport {

struct Received {
  plat::Window window;
  uint32_t message;
  plat::WParam wParam;
  plat::LParam lParam;
};

inline std::vector<Received>& ReceivedMessages() {
  static std::vector<Received> received;
  return received;
}

// Records every message, then does what the default procedure does.
inline plat::LResult RecordingProc(plat::Window window, uint32_t message, plat::WParam wParam,
                                   plat::LParam lParam) {
  ReceivedMessages().push_back({window, message, wParam, lParam});
  return plat::DefaultWindowProc(window, message, wParam, lParam);
}

// The messages received, of the given kinds only (none given: all).
inline std::vector<uint32_t> ReceivedKinds(std::initializer_list<uint32_t> kinds = {}) {
  std::vector<uint32_t> out;
  for (const Received& r : ReceivedMessages())
    if (kinds.size() == 0 || std::find(kinds.begin(), kinds.end(), r.message) != kinds.end())
      out.push_back(r.message);
  return out;
}

// The middle of a rectangle, where a test clicks a control.
inline plat::Point Centre(const plat::Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::SetBackend(plat::Backend::Headless);
    plat::headless::Reset();
    ReceivedMessages().clear();
  }
  void TearDown() override { plat::headless::Reset(); }

  // A class with the recording procedure, and a window of it.
  plat::Window MakeWindow(const char* className = "Test", uint32_t classStyle = 0,
                          uint32_t style = plat::kStyleOverlapped, int width = 640, int height = 400,
                          plat::Background background = plat::Background::None,
                          plat::Window owner = nullptr) {
    plat::RegisterWindowClass({className, RecordingProc, classStyle, background, ""});
    plat::Window window = plat::CreateWindow(className, "Test", style, 0, 0, width, height, owner);
    EXPECT_NE(window, nullptr);
    return window;
  }

  // Presses (down, then up) each key in turn on the window, as a user on its OS window would.
  static void Keys(plat::Window window, std::initializer_list<int> keys) {
    for (int vk : keys) plat::headless::PressKey(vk, window);
  }

  // Takes and dispatches every waiting message, as the game's loop does.
  int Pump() {
    int count = 0;
    plat::Message message;
    while (plat::PeekMessage(&message, nullptr, false)) {
      if (!plat::GetMessage(&message)) break;
      plat::TranslateMessage(message);
      plat::DispatchMessage(message);
      ++count;
    }
    return count;
  }
};

}  // namespace testsupport
