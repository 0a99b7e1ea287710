// Catching the fatal box in tests: while a CatchEnd lives, ending the program throws Ended.
#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/dialogs/msgbox.h"
#include "platform/system.h"

namespace testsupport {

// The fatal box ends nothing in a test: it throws this instead.
struct Ended : std::runtime_error {
  explicit Ended(int c) : std::runtime_error("ended"), code(c) {}
  int code;
};

// While it lives, ErrorBox throws Ended; the boxes start empty.
class CatchEnd {
 public:
  CatchEnd() {
    plat::ClearShownBoxes();
    plat::SetEndProcessOverride([](int code) { throw Ended(code); });
  }
  ~CatchEnd() { plat::SetEndProcessOverride(nullptr); }
  CatchEnd(const CatchEnd&) = delete;
  CatchEnd& operator=(const CatchEnd&) = delete;
};

// The text of the last box shown, or "" when none was.
inline std::string LastBoxText() {
  auto boxes = plat::ShownBoxes();
  return boxes.empty() ? std::string() : boxes.back().text;
}

// Runs f, which must end the program through the fatal box; gives that box's text.
template <typename F>
std::string FatalText(F&& f) {
  try {
    f();
  } catch (const Ended&) {
    return LastBoxText();
  }
  ADD_FAILURE() << "the program did not end";
  return std::string();
}

}  // namespace testsupport
