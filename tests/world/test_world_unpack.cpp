// Start-up unpacking: packed, plain and damaged files, and the packer's output expanding back
// to its input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/file_transfer.h"
#include "platform/dialogs/msgbox.h"
#include "platform/files.h"
#include "platform/lz.h"
#include "platform/random.h"
#include "sample/szdd_writer.h"
#include "tests/support/temp_folder.h"
#include "world/world_unpack.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Read(const char* name) {
  Bytes bytes;
  plat::ReadWholeFile(name, bytes);
  return bytes;
}

// ASSERT_TRUE needs a void function and on failure leaves only this helper, so the calling test
// goes on with its next line.
void Write(const char* name, const Bytes& bytes) { ASSERT_TRUE(plat::WriteWholeFile(name, bytes.data(), bytes.size())); }

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

class UnpackTest : public ::testing::Test {
 protected:
  // The shown boxes are kept outside the fixture. Without this, a test that counts them would also
  // count those of the test before it.
  void SetUp() override { plat::ClearShownBoxes(); }
  // The tests use bare names and compare the exact listing of ".", so they rely on this folder
  // being the current one and empty at the start.
  testsupport::TempFolder folder_;
};

TEST_F(UnpackTest, PackedFilesExpandToTheirInput) {
  plat::SeedRandom(7);
  Bytes noise(300000);
  for (uint8_t& b : noise) b = static_cast<uint8_t>(plat::Random());
  Bytes runs;
  // Twenty runs of 5000 equal bytes, with the values 0 to 19.
  for (int i = 0; i < 100000; ++i) runs.push_back(static_cast<uint8_t>(i / 5000));
  // The SZDD window starts out filled with spaces, so a match here can point at bytes that were
  // never written.
  Bytes spaces(5000, ' ');
  Bytes cells;  // a map-like mix: repeated records with a few changing fields
  for (int i = 0; i < 20000; ++i) {
    // Only byte 2 of a record changes. It comes round every 256 records, which is 2048 bytes and
    // so still inside the 4096-byte window.
    for (int j = 0; j < 8; ++j) cells.push_back(static_cast<uint8_t>(j == 2 ? i & 0xFF : j));
  }
  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"empty", {}},           {"one byte", {42}},     {"short", Text("a world of its own")},
      {"noise", noise},         {"long repeats", runs}, {"window's own spaces", spaces},
      {"records", cells},
  };
  for (const auto& [name, input] : cases) {
    SCOPED_TRACE(name);
    Bytes packed = sample::PackSzdd(input);
    Write("w.cmp", packed);
    // The result is the expanded length, so the empty case must give 0 and not an error code.
    EXPECT_EQ(plat::ExpandPackedFile("w.cmp", "w.000"), static_cast<long>(input.size()));
    EXPECT_EQ(Read("w.000"), input);
    // The name is a const char*, so the std::string makes this compare the text and not two
    // pointers.
    if (name == std::string("long repeats")) {
      EXPECT_LT(packed.size(), input.size() / 4);
    }
  }
}

TEST_F(UnpackTest, PlainFilesAreCopiedAndDamagedOnesKeepTheOldFile) {
  Write("plain.cmp", Text("not packed at all"));
  EXPECT_EQ(ExpandFile("plain.cmp", "plain.000"), 17);
  EXPECT_EQ(Read("plain.000"), Text("not packed at all"));

  Bytes input(20000);
  for (size_t i = 0; i < input.size(); ++i) input[i] = static_cast<uint8_t>(i * 7 % 251);
  Bytes packed = sample::PackSzdd(input);
  Write("old.000", Text("the old working file"));
  // The cuts fall inside the 14-byte header, right after it, in the middle of the data and one
  // byte before the end.
  for (size_t cut : {size_t{10}, size_t{14}, packed.size() / 2, packed.size() - 1}) {
    SCOPED_TRACE(cut);
    plat::ClearShownBoxes();
    Write("bad.cmp", Bytes(packed.begin(), packed.begin() + cut));
    // Damage gives a value below -1, because -1 itself stands for a missing source, as checked at
    // the end of this test.
    EXPECT_LT(ExpandFile("bad.cmp", "old.000"), -1);
    EXPECT_EQ(Read("old.000"), Text("the old working file"));
    ASSERT_EQ(plat::ShownBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownBoxes()[0].text, "The packed file bad.cmp is damaged: old.000 is kept as it was");
  }
  // The exact listing also proves that the failed expansions left no partial file behind.
  EXPECT_EQ(plat::ListFolder("."), (std::vector<std::string>{"bad.cmp", "old.000", "plain.000", "plain.cmp"}));

  // A missing source leaves the working file and says nothing.
  plat::ClearShownBoxes();
  EXPECT_EQ(ExpandFile("missing.cmp", "old.000"), -1);
  EXPECT_EQ(Read("old.000"), Text("the old working file"));
  EXPECT_TRUE(plat::ShownBoxes().empty());
}

TEST_F(UnpackTest, EveryStartBeginsFromTheShippedWorld) {
  Write("world.cmp", sample::PackSzdd(Text("shipped world")));
  Write("objects.cmp", sample::PackSzdd(Text("shipped objects")));
  Write("extfree.000", Text("kept: no packed form"));
  UnpackWorldFiles();
  // The second start has to overwrite this change, while extfree.000 survives both starts because
  // no extfree.cmp exists.
  Write("world.000", Text("changed during play"));
  UnpackWorldFiles();
  EXPECT_EQ(Read("world.000"), Text("shipped world"));
  EXPECT_EQ(Read("objects.000"), Text("shipped objects"));
  EXPECT_EQ(Read("extfree.000"), Text("kept: no packed form"));
}

TEST_F(UnpackTest, TheInventoryBundleWritesOnlyItsStoreFiles) {
  // Hands back the box texts and empties the list, so each check sees only the boxes shown since
  // the previous one.
  auto boxes = [&] {
    std::vector<std::string> shown;
    for (const auto& box : plat::ShownBoxes()) shown.push_back(box.text);
    plat::ClearShownBoxes();
    return shown;
  };
  UnpackWorldFiles();
  EXPECT_EQ(boxes(), std::vector<std::string>{"No inventory master file"});
  Write("master.inv", {});
  UnpackWorldFiles();
  EXPECT_EQ(boxes(), std::vector<std::string>{"Inventory master file empty"});

  ASSERT_TRUE(plat::MakeFolder("static"));
  Write("store.tmp", Text("the shipped store"));
  Write("other.tmp", Text("not an inventory file"));
  FILE* files[] = {plat::OpenFile("store.tmp", "rb"), plat::OpenFile("other.tmp", "rb"),
                   plat::OpenFile("store.tmp", "rb")};
  // Only the first entry may be written. The second is not an inventory file, and the third has an
  // inventory file's name but climbs out of the folder.
  const char* names[] = {"static\\inventb.000", "world.000", "..\\static\\inventi.000"};
  PackFiles("master.inv", files, names, 3);
  for (FILE* file : files) std::fclose(file);
  // No world.cmp exists in this test, so only the bundle's entry could overwrite this file.
  Write("world.000", Text("the working world"));
  UnpackWorldFiles();
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(Read("static/inventb.000"), Text("the shipped store"));
  EXPECT_EQ(Read("world.000"), Text("the working world"));
  EXPECT_FALSE(plat::FileExists("../static/inventi.000"));
}

}  // namespace
