// The first editor on the headless backend over the artists' folder: a fresh editor per test, its
// commands, clicks and keys as a user gives them, scripted answers, and lists and grabs made to measure.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <strings.h>
#include <memory>
#include <string>
#include <vector>

#include "core/little_endian.h"
#include "core/targa.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/dialogs/msgbox.h"
#include "platform/input.h"
#include "platform/menus/menu.h"
#include "platform/messages.h"
#include "tests/support/art_sample.h"
#include "tests/support/file_text.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/temp_folder.h"
#include "tools/lists/list_formats.h"
#include "tools/tavlina/editor.h"
#include "tools/tavlina/menu_ids.h"

namespace tavlina {

// A picture of a list made to measure: its kind and size, and bytes that tell it apart.
struct TTestPicture {
  int kind = lists::kKindNormal;
  int w = 1, h = 1;
  uint8_t seed = 1;
  std::string Bytes() const {
    const int per = kind == lists::kKindNormal ? 2 : 4;
    std::string bytes(static_cast<size_t>(w) * h * per, '\0');
    for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<char>(seed + k * 7);
    return bytes;
  }
};

// Writes a list's four files from the pictures (icons of one byte each, default cubes).
inline void WriteList(const std::string& base, const std::vector<TTestPicture>& pictures) {
  std::string data, index, icons, cubes;
  for (const TTestPicture& p : pictures) {
    lists::TPictureIndex record;
    record.offset = static_cast<int32_t>(data.size());
    record.xSize = p.w;
    record.ySize = p.h;
    record.isComposite = p.kind;
    uint8_t head[lists::kIndexRecordBytes];
    lists::EncodePictureIndex(record, head);
    index.append(reinterpret_cast<char*>(head), sizeof head);
    data += p.Bytes();
    icons += std::string(lists::kIconBytes, static_cast<char>(p.seed));
    uint8_t cube[lists::kCubeBytes];
    lists::EncodeCube(lists::DefaultCube(p.w, p.h), cube);
    cubes.append(reinterpret_cast<char*>(cube), sizeof cube);
  }
  testsupport::Put(base + ".bin", data);
  testsupport::Put(base + ".idx", index);
  testsupport::Put(base + ".ico", icons);
  testsupport::Put(base + ".cub", cubes);
}

// A 24-bit TGA whose pixel (x, y) (counted from the top) is colour(x, y) as blue, green, red;
// rows top first (descriptor 0x20) or bottom first (0).
inline void WriteTga(const std::string& name, int w, int h, std::function<uint32_t(int, int)> colour,
                     bool topFirst = true) {
  std::vector<uint8_t> bgr;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint32_t c = colour(x, y);
      bgr.push_back(static_cast<uint8_t>(c));
      bgr.push_back(static_cast<uint8_t>(c >> 8));
      bgr.push_back(static_cast<uint8_t>(c >> 16));
    }
  }
  std::vector<uint8_t> tga = EncodeTarga(bgr.data(), w, h);
  if (!topFirst) {
    tga[17] = 0;
    std::vector<uint8_t> rows(tga.begin() + kTargaHeaderSize, tga.end());
    for (int y = 0; y < h; ++y) {
      std::copy(rows.begin() + static_cast<size_t>(h - 1 - y) * w * 3, rows.begin() + static_cast<size_t>(h - y) * w * 3,
                tga.begin() + kTargaHeaderSize + static_cast<size_t>(y) * w * 3);
    }
  }
  testsupport::Put(name, std::string(tga.begin(), tga.end()));
}

// Index records compared as the files store them.
inline std::string RecordBytes(const std::vector<lists::TPictureIndex>& records) {
  std::string bytes;
  for (const lists::TPictureIndex& r : records) {
    uint8_t head[lists::kIndexRecordBytes];
    lists::EncodePictureIndex(r, head);
    bytes.append(reinterpret_cast<char*>(head), sizeof head);
  }
  return bytes;
}

// The 565 pixel of a TGA colour.
inline uint16_t Pixel565(uint32_t bgr) { return lists::Pack565((bgr >> 16) & 255, (bgr >> 8) & 255, bgr & 255); }

class EditorTest : public testsupport::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    testsupport::WriteArtSample();
  }
  void TearDown() override {
    editor_.reset();
    HeadlessTest::TearDown();
  }

  void Start() {
    editor_ = std::make_unique<CEditor>();
    editor_->Start();
    Run();
  }
  // A few passes of the loop, without waiting.
  void Run(int passes = 3) {
    for (int k = 0; k < passes; ++k) editor_->Pass(false);
  }
  plat::Window Main() const { return editor_->Window(); }
  void Command(int id) {
    plat::SendMessage(Main(), plat::kMsgCommand, static_cast<plat::WParam>(id), 0);
    Run();
  }
  void Send(uint32_t message, int x, int y, plat::WParam flags = 0) {
    plat::SendMessage(Main(), message, flags, plat::MakeLParam(x, y));
  }
  void DoubleClick(int x, int y) {
    Send(plat::kMsgLButtonDblClk, x, y);
    Run();
  }
  // A double click on strip slot s.
  void ClickSlot(int s) { DoubleClick(8 + 72 * s + 30, 488 + 30); }
  void Key(int vk) {
    plat::SendMessage(Main(), plat::kMsgKeyUp, static_cast<plat::WParam>(vk), 0);
    Run();
  }
  // The file dialog answered with a file of the working folder: its line chosen, then OK (the
  // dialog lists "[..]", the folders, then the TGA files, each by name ignoring case).
  static void Answer(const std::string& name) {
    std::vector<std::string> folders, files;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
      std::string n = entry.path().filename().string();
      if (n[0] == '.') continue;
      if (entry.is_directory()) {
        folders.push_back(n);
      } else if (plat::MatchesFilePattern(n, "*.tga")) {
        files.push_back(n);
      }
    }
    auto byName = [](const std::string& a, const std::string& b) {
      int order = strcasecmp(a.c_str(), b.c_str());
      return order != 0 ? order < 0 : a < b;
    };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    auto at = std::find(files.begin(), files.end(), name);
    ASSERT_NE(at, files.end()) << name;
    const int line = 1 + static_cast<int>(folders.size() + (at - files.begin()));
    plat::QueueDialogScript(plat::kFileDialogTemplate, {{plat::DialogAction::Kind::Select, plat::kFileList, line, ""},
                                                        {plat::DialogAction::Kind::Press, 1, 0, ""}});
  }
  // Opens the TGA and grabs all of it.
  void GrabAll(const std::string& name) {
    Answer(name);
    Command(kCmdOpenTarga);
    Command(kCmdSelectAll);
    Command(kCmdGrabSelection);
  }
  void SetOperation(int op) {
    const int items[8] = {119, 114, 115, 117, 116, 118, 120, 121};
    Command(items[op]);
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const plat::BoxRecord& b : plat::ShownBoxes()) texts.push_back(b.text + " / " + b.caption);
    return texts;
  }
  std::string LastBox() const {
    auto boxes = plat::ShownBoxes();
    return boxes.empty() ? std::string() : boxes.back().text + " / " + boxes.back().caption;
  }

  testsupport::TempFolder folder_;
  std::unique_ptr<CEditor> editor_;
};

}  // namespace tavlina
