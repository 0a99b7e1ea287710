// The picture lists: opening, loading and checking stored pictures, locking and releasing,
// batches, adding pictures to in-memory lists and reopening lists.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "core/image_manager.h"
#include "tests/support/pictures.h"
#include "tests/support/temp_folder.h"

namespace {

using testsupport::CatchEnd;
using testsupport::FatalText;
using testsupport::MakeSprite;
using testsupport::SpriteBytes;

class ImageManagerTest : public ::testing::Test {
 protected:
  // List 0 on disk: pictures 0 and 1 run-length sprites, picture 2 a raw 2 x 2 tile.
  void SetUp() override {
    sprites_.clear();
    sprites_.push_back(MakeSprite(5, 3, 1));
    sprites_.push_back(MakeSprite(4, 6, 2));
    auto list = testsupport::NewPair("Packedb", "Packedi", 0, kPictureRecordBytes, 0);
    for (auto& sprite : sprites_) ASSERT_GE(CImageManager::AppendPicture(*list, sprite.get()), 0);
    EXPECT_EQ(CImageManager::AppendRawPicture(*list, kTile, 2, 2), 2);
    list->Close();
  }

  // Lists 0 on disk, 1 in memory.
  std::unique_ptr<CImageManager> Open() { return std::make_unique<CImageManager>("Packedb", "Packedi", 2, 0x2); }

  static constexpr uint16_t kTile[4] = {0x1111, 0x2222, 0x0000, 0xFFFF};
  testsupport::TempFolder folder_;
  std::vector<TRleSpritePtr> sprites_;
};

TEST_F(ImageManagerTest, StoredRecordsAndLoadedPictures) {
  auto images = Open();
  EXPECT_EQ(images->GetPictureCount(0), 3);
  EXPECT_EQ(images->GetPictureCount(1), 0);
  EXPECT_TRUE(images->IsInMemory(1));
  // The record that the writer stored: {offset, w, h, 1, 0, 0, w, h, 0, 0}.
  TPictureRecord record{};
  ASSERT_EQ(images->GetListFile(0)->ReadIndex(1, &record), 0);
  EXPECT_EQ(record.offset, sprites_[0]->TotalBytes());
  EXPECT_EQ(record.width, 4);
  EXPECT_EQ(record.height, 6);
  EXPECT_EQ(record.flags, kPictureRle);
  EXPECT_EQ(record.horizontal | record.vertical | record.param1 | record.param2, 0);
  EXPECT_EQ(record.width2, 4);
  EXPECT_EQ(record.height2, 6);

  for (int id : {0, 1}) {
    SCOPED_TRACE(id);
    int slot = images->LockPicture(0, id);
    EXPECT_EQ(slot, id);  // a file list gives every picture its own slot
    EXPECT_EQ(images->GetCurrentList(), 0);
    TPictureDescriptor* picture = images->GetPicture(0, slot);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, sprites_[id]->Width());
    EXPECT_EQ(picture->flags, kPictureRle);
    EXPECT_EQ(SpriteBytes(picture->image), SpriteBytes(sprites_[id].get()));
    EXPECT_EQ(RleSpriteHitTest(picture->image, 0, 0), 0);
    EXPECT_EQ(RleSpriteHitTest(picture->image, 1, 0), 1);
    EXPECT_EQ(images->UnlockPicture(0, slot, 1), 0);
  }
  // Without flag bit 0 the bytes are used as stored.
  int slot = images->LockPicture(0, 2);
  TPictureDescriptor* tile = images->GetPicture(0, slot);
  EXPECT_EQ(tile->flags, 0);
  EXPECT_EQ(tile->imageBytes, 8);
  EXPECT_EQ(std::memcmp(tile->RawPixels(), kTile, sizeof kTile), 0);
}

TEST_F(ImageManagerTest, AMissingPairEndsTheProgram) {
  struct {
    const char* remove;
    const char* text;
  } cases[] = {
      {"Packedb.0", "Error opening file pair(Packedb.0,Packedi.0):-1"},
      {"Packedi.0", "Error opening file pair(Packedb.0,Packedi.0):-2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.remove);
    SetUp();
    std::remove(c.remove);
    CatchEnd end;
    EXPECT_EQ(FatalText([&] { Open(); }), c.text);
  }
}

TEST_F(ImageManagerTest, BatchLoadsQueuedPictures) {
  auto images = Open();
  TBlockCache* cache = images->GetCache(0);
  ASSERT_EQ(cache->BeginBatch(3, nullptr), 1);
  uint16_t out[3];
  for (int id : {2, 0, 1}) EXPECT_EQ(cache->QueueAllocBlock(&out[id], id), -1);
  images->SetCurrentList(1);
  EXPECT_EQ(images->RunBatch(0), 1);
  EXPECT_EQ(images->GetCurrentList(), 0);
  for (int id : {0, 1}) {
    EXPECT_EQ(out[id], id);
    EXPECT_EQ(SpriteBytes(images->GetPicture(0, out[id])->image), SpriteBytes(sprites_[id].get()));
  }
  EXPECT_EQ(images->GetPicture(0, out[2])->imageBytes, 8);
}

TEST_F(ImageManagerTest, PicturesAddedToAnInMemoryList) {
  auto images = Open();
  std::vector<uint8_t> before = SpriteBytes(sprites_[1].get());
  for (int expected = 0; expected < 3; ++expected)
    EXPECT_EQ(images->AddPicture(sprites_[expected % 2].get(), 1), expected);
  EXPECT_EQ(SpriteBytes(sprites_[1].get()), before);  // the caller's sprite stays as it was
  EXPECT_EQ(RleSpriteHitTest(sprites_[1].get(), 2, 2), 1);
  TPictureRecord record{};
  ASSERT_EQ(images->GetListFile(1)->ReadIndex(1, &record), 0);
  EXPECT_EQ(record.offset, sprites_[0]->TotalBytes());
  EXPECT_EQ(record.flags, kPictureRle);
  EXPECT_EQ(record.width2, sprites_[1]->Width());
  int slot = images->LockPicture(1, 1);
  EXPECT_EQ(SpriteBytes(images->GetPicture(1, slot)->image), before);
  // Adding to a list read from disk fails: it is open for reading only.
  EXPECT_LT(images->AddPicture(sprites_[0].get(), 0), 0);
}

TEST_F(ImageManagerTest, ReopeningLists) {
  auto images = Open();
  EXPECT_EQ(images->ReopenList(1), 0);  // empty: nothing done
  images->AddPicture(sprites_[0].get(), 1);
  images->AddPicture(sprites_[1].get(), 1);
  // A locked picture keeps the list as it is.
  int slot = images->LockPicture(1, 1);
  EXPECT_EQ(images->ReopenList(1), 1);
  EXPECT_EQ(images->GetPictureCount(1), 2);
  EXPECT_EQ(SpriteBytes(images->GetPicture(1, slot)->image), SpriteBytes(sprites_[1].get()));
  // Unlocked, an in-memory list is emptied and its ids start again at 0.
  images->UnlockPicture(1, slot, 0);
  EXPECT_EQ(images->ReopenList(1), 0);
  EXPECT_EQ(images->GetPictureCount(1), 0);
  EXPECT_EQ(images->GetCache(1)->IsValid(slot), 0);
  EXPECT_EQ(images->AddPicture(sprites_[1].get(), 1), 0);
  EXPECT_EQ(SpriteBytes(images->GetPicture(1, images->LockPicture(1, 0))->image),
            SpriteBytes(sprites_[1].get()));
  // A file list is opened again, its index cached as before, and its pictures load again.
  EXPECT_TRUE(images->GetListFile(0)->IndexCached());
  images->UnlockPicture(0, images->LockPicture(0, 0), 0);
  EXPECT_EQ(images->ReopenList(0), 0);
  EXPECT_TRUE(images->GetListFile(0)->IndexCached());
  EXPECT_EQ(images->GetPictureCount(0), 3);
  EXPECT_EQ(SpriteBytes(images->GetPicture(0, images->LockPicture(0, 0))->image),
            SpriteBytes(sprites_[0].get()));
}

// Pictures whose bytes do not fit their record are refused with a box naming them.
TEST_F(ImageManagerTest, DamagedPicturesAreRefused) {
  auto list = testsupport::NewPair("Badb", "Badi", 0, kPictureRecordBytes, 0);
  std::vector<uint8_t> good = SpriteBytes(sprites_[0].get());
  auto append = [&](std::vector<uint8_t> bytes, int32_t flags, int w, int h) {
    TPictureRecord record{0, w, h, flags, 0, 0, w, h, 0, 0};
    list->WriteRecord(-1, &record, bytes.data(), static_cast<int>(bytes.size()));
  };
  std::vector<uint8_t> cut(good.begin(), good.end() - 2);  // total bytes pass the record
  append(cut, kPictureRle, 5, 3);
  std::vector<uint8_t> wide = good;
  RleStore16(wide.data() + 8, 2);  // runs pass the width
  append(wide, kPictureRle, 5, 3);
  append(std::vector<uint8_t>(7, 1), 0, 2, 2);  // raw: 7 bytes for 2 x 2 pixels
  append(good, kPictureRle | kPictureRle32, 5, 3);  // 16-bit pixels read as 32-bit ones
  append(std::vector<uint8_t>(8, 1), 0, 0x40000000, 0x40000000);  // sizes that overflow
  list->Close();
  CImageManager images("Badb", "Badi", 1, 0);
  CatchEnd end;
  const std::string reasons[] = {
      "total bytes " + std::to_string(good.size()) + " pass the " + std::to_string(cut.size()) +
          "-byte record",
      "row 0 run 0 (x 1, length 4) passes the width 2",
      "7 bytes do not hold 2 x 2 pixels",
      "not a multiple of 4",
      "8 bytes do not hold 1073741824 x 1073741824 pixels",
  };
  for (int id = 0; id < 5; ++id) {
    SCOPED_TRACE(id);
    std::string text = FatalText([&] { images.LockPicture(0, id); });
    std::string head = "Picture " + std::to_string(id) + " of picture list 0 (Badb.0) is damaged: ";
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_NE(text.find(reasons[id]), std::string::npos) << text;
  }
  EXPECT_EQ(FatalText([&] { images.LockPicture(0, 5); }),
            "Can't read picture 5 of picture list 0 (Badb.0):-1");
}

// A sprite whose own size disagrees with its record is refused while the game runs: the
// picture locks without an image, and the debug log names it.
TEST_F(ImageManagerTest, PicturesWhoseRecordDisagreesWithTheSpriteHaveNoImage) {
  ResetLogsForTest();
  auto list = testsupport::NewPair("Oddb", "Oddi", 0, kPictureRecordBytes, 0);
  std::vector<uint8_t> good = SpriteBytes(sprites_[0].get());  // 5 x 3
  std::vector<uint8_t> padded = good;
  padded.resize(good.size() + 2, 0);
  struct {
    std::vector<uint8_t> bytes;
    int width, height;
  } cases[] = {
      {good, 5, 3},  // agrees
      {good, 6, 3},
      {good, 5, 2},
      {padded, 5, 3},
  };
  for (auto& c : cases) {
    TPictureRecord record{0, c.width, c.height, kPictureRle, 0, 0, c.width, c.height, 0, 0};
    ASSERT_EQ(list->WriteRecord(-1, &record, c.bytes.data(), static_cast<int>(c.bytes.size())), 0);
  }
  list->Close();
  CImageManager images("Oddb", "Oddi", 1, 0);
  // One by one and in a batch alike.
  for (bool batch : {false, true}) {
    SCOPED_TRACE(batch ? "batch" : "one by one");
    ClearDebugLogLines();
    TBlockCache* cache = images.GetCache(0);
    cache->FreeAll();
    uint16_t slots[4] = {0, 1, 2, 3};
    if (batch) {
      cache->BeginBatch(4, nullptr);
      for (uint16_t id = 0; id < 4; ++id) cache->QueueAllocBlock(&slots[id], id);
      images.RunBatch(0);
    } else {
      for (int id = 0; id < 4; ++id) slots[id] = static_cast<uint16_t>(images.LockPicture(0, id));
    }
    EXPECT_EQ(SpriteBytes(images.GetPicture(0, slots[0])->image), good);
    for (int id = 1; id < 4; ++id) {
      SCOPED_TRACE(id);
      TPictureDescriptor* picture = images.GetPicture(0, slots[id]);
      ASSERT_NE(picture, nullptr);
      EXPECT_EQ(picture->image, nullptr);
      EXPECT_EQ(picture->imageBytes, 0);
      EXPECT_EQ(picture->width, cases[id].width);
      EXPECT_EQ(images.UnlockPicture(0, slots[id], 1), 0);
    }
    std::vector<std::string> lines = DebugLogLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Picture 1 of picture list 0 (Oddb.0) refused: its record says 6 x 3 in " +
                            std::to_string(good.size()) + " bytes, its sprite 5 x 3 in " +
                            std::to_string(good.size()) + " bytes");
    EXPECT_EQ(lines[2].substr(0, 35), "Picture 3 of picture list 0 (Oddb.0");
  }
  ResetLogsForTest();
}

// Slot numbers are kept in 16 bits: a list of more pictures than that ends the program.
TEST_F(ImageManagerTest, AListOfMorePicturesThanSlotsEndsTheProgram) {
  for (int count : {TBlockCache::kMaxSlots, TBlockCache::kMaxSlots + 1}) {
    SCOPED_TRACE(count);
    ASSERT_TRUE(testsupport::Put("Bigb.0", ""));
    ASSERT_TRUE(testsupport::Put("Bigi.0", std::string(static_cast<size_t>(count) * kPictureRecordBytes, '\0')));
    CatchEnd end;
    if (count == TBlockCache::kMaxSlots) {
      CImageManager images("Bigb", "Bigi", 1, 0);
      EXPECT_EQ(images.GetPictureCount(0), count);
      EXPECT_EQ(images.GetCache(0)->SlotCount(), count);
    } else {
      EXPECT_EQ(FatalText([&] { CImageManager images("Bigb", "Bigi", 1, 0); }),
                "Picture list Bigb.0 holds 65536 pictures, more than 65535");
    }
  }
}

}  // namespace
