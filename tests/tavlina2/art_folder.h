// The artists' sample folder generated into a fresh temporary folder, with boxes answered at
// once and recorded, for the editor's tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialogs/msgbox.h"
#include "platform/files.h"
#include "sample/sample_art.h"
#include "tests/support/temp_folder.h"

namespace tavlina2::test {

class ArtFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // Drawn once for every test of the run.
    static const sample::CSampleOutput output = [] {
      sample::CSampleOutput drawn;
      sample::GenerateSampleArt(drawn);
      return drawn;
    }();
    ASSERT_TRUE(output.WriteChanged(".", nullptr));
    plat::SetAnswerBoxesAtOnce(true);
    plat::ClearShownBoxes();
  }
  void TearDown() override {
    plat::SetAnswerBoxesAtOnce(false);
    plat::SetReplaceFaultForTest(0);
  }
  // "caption: text" of every box shown since the last call.
  static std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const auto& box : plat::ShownBoxes()) texts.push_back(box.caption + ": " + box.text);
    plat::ClearShownBoxes();
    return texts;
  }

  testsupport::TempFolder folder_;
};

}  // namespace tavlina2::test
