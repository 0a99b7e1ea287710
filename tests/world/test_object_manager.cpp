// The object manager: the type table, the attribute file and its free list with the start-up
// repair, and the live objects: creation inside and outside the window, deletion with
// renumbering, heights and falls, the per-tick animation rules, use animations and
// transformation. The map is a recording stand-in that assigns slots and records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "characters/trap_manager.h"
#include "characters/weapon_manager.h"
#include "core/animation_manager.h"
#include "core/call_log.h"
#include "core/debug_log.h"
#include "core/image_manager.h"
#include "core/little_endian.h"
#include "effects/path_object_list.h"
#include "platform/random.h"
#include "render/debug_draw.h"
#include "sound/sound_manager.h"
#include "tests/support/fatal_end.h"
#include "tests/support/file_text.h"
#include "tests/support/pictures.h"
#include "tests/support/temp_folder.h"
#include "world/cube_manager.h"
#include "world/map.h"
#include "world/object_manager.h"

namespace {

using testsupport::CatchEnd;
using testsupport::FatalText;

// The path is relative, like the other data file names here, so what a test puts on disk and what
// the manager opens meet in the current folder.
constexpr const char* kTypes = "objtypes.000";

// The map as the object manager sees it: writes are recorded; mode 1 gives the object the
// next slot and a new record, mode 2 frees its record; entries of objects that are not live
// are words kept by (column, row, slot).
class FakeMap : public CMap {
 public:
  // The base class gets the world file name, 64 by 64 cells and the object manager, with null for
  // the rest. It opens "world.000", so that file has to exist before this constructor runs; Make()
  // sees to it.
  explicit FakeMap(CObjectManager* objects)
      : CMap("world.000", 64, 64, nullptr, nullptr, objects, nullptr, nullptr, nullptr, nullptr),
        objects_(objects) {}
  // Moves the window by setting the base class's own origin. Tests with origin (640, 1280) can
  // tell world from window coordinates: world x 700 is window x 60.
  void SetOrigin(int x, int y) {
    windowX_ = x;
    windowY_ = y;
  }
  // One recorded WriteObject call. The defaulted comparison lets a test match a whole vector of
  // writes in one expectation.
  struct TWrite {
    int mode, windowX, windowY, type, x, y, z, slot, record;
    bool operator==(const TWrite&) const = default;
  };
  struct TEntryWrite {
    int mode, x, y;
    uint32_t position, shape;
    int slot;
    bool operator==(const TEntryWrite&) const = default;
  };
  // The record and slot are assigned before the call is noted, so a mode 1 entry already shows
  // them. Mode 2 leaves object->record as it was, so the noted write still tells which record was
  // given back. Other modes are just noted.
  void WriteObject(int mode, int windowX, int windowY, TObject* object) override {
    if (mode == 1) {
      object->record = objects_->AllocRecord();
      object->slot = nextSlot_++;
    } else if (mode == 2) {
      objects_->FreeRecord(object->record);
    }
    writes.push_back({mode, windowX, windowY, object->type, object->x, object->y, object->z,
                      object->slot, object->record});
  }
  // Both words are set to zero when there is no entry, so the caller does not read stale values
  // along with the 0 result.
  int GetObjectWords(int column, int row, int slot, uint32_t* position, uint32_t* shape) override {
    auto it = entries.find({column, row, slot});
    if (it == entries.end()) {
      *position = *shape = 0;
      return 0;
    }
    *position = it->second.first;
    *shape = it->second.second;
    return 1;
  }
  // The call is noted but the entries map stays as it was, so a later GetObjectWords still returns
  // the old words. The record handed back is the position word from bit 12 up: 0x5123 gives 5.
  int WriteEntry(int mode, int x, int y, uint32_t position, uint32_t shape, int slot,
                 int* record) override {
    entryWrites.push_back({mode, x, y, position, shape, slot});
    if (record) *record = int(position >> 12);
    return slot;
  }

  std::vector<TWrite> writes;
  std::vector<TEntryWrite> entryWrites;
  // The key holds cell numbers, not coordinates: world (1290, 1950) is column 20, row 30. The pair
  // is the position word, then the shape word.
  std::map<std::tuple<int, int, int>, std::pair<uint32_t, uint32_t>> entries;

 private:
  CObjectManager* objects_;
  // Counts over the whole map, not per cell, and is not lowered by deletions. The second object of
  // a test therefore gets slot 1 even when it stands alone in its cell.
  int nextSlot_ = 0;
};

// Cube templates of the four object pictures.
const TCube kCubes[4] = {
    {-10, 4, 0, 20, 30, 16, 5, 0, 0},
    {-20, 2, 0, 40, 100, 8, 5, 0, 0},
    {0, 0, 0, 10, 10, 10, 5, 0, 0},
    {3, 3, 0, 6, 6, 6, 5, 0, 0},
};

// Starts from the default type so that a test sets just the fields it cares about. snprintf cuts a
// long name to the field and keeps the terminating zero.
TObjectType Type(int index, const char* name, int animation = kNoAnimation) {
  TObjectType type = MakeDefaultObjectType(index);
  std::snprintf(type.name, sizeof type.name, "%s", name);
  type.animation = animation;
  return type;
}

// Replaces the whole type file. The return type has to be void because ASSERT_TRUE returns from
// the function it stands in; a failed write ends this helper, and the calling test runs on with
// the failure noted.
void PutTypes(const std::vector<TObjectType>& types) {
  std::vector<uint8_t> bytes(types.size() * kObjectTypeBytes);
  for (size_t i = 0; i < types.size(); ++i)
    EncodeObjectType(types[i], bytes.data() + i * kObjectTypeBytes);
  ASSERT_TRUE(plat::WriteWholeFile(kTypes, bytes.data(), bytes.size()));
}

// The position in the vector is the record number, since records follow each other without a
// header. An empty vector gives an empty file, which is valid and holds no records.
void PutRecords(const std::vector<TObjectSemantics>& records) {
  std::vector<uint8_t> bytes(records.size() * kSemanticsBytes);
  for (size_t i = 0; i < records.size(); ++i)
    EncodeSemantics(records[i], bytes.data() + i * kSemanticsBytes);
  ASSERT_TRUE(plat::WriteWholeFile("objects.000", bytes.data(), bytes.size()));
}

// Writes a four-byte count followed by that many four-byte numbers. {-1, 7} becomes 12 bytes: 2,
// then 0xFFFFFFFF for the empty slot, then 7.
void PutFreeList(const std::vector<int32_t>& numbers) {
  std::vector<uint8_t> bytes(4 + 4 * numbers.size());
  StoreLe32(bytes.data(), static_cast<uint32_t>(numbers.size()));
  for (size_t i = 0; i < numbers.size(); ++i)
    StoreLe32(bytes.data() + 4 + 4 * i, static_cast<uint32_t>(numbers[i]));
  ASSERT_TRUE(plat::WriteWholeFile("extfree.000", bytes.data(), bytes.size()));
}

// Reads the numbers up to the end of the file and then checks the stored count against them. A
// missing file or one without a full count yields {-99}, a value no test expects, so the
// comparison fails visibly.
std::vector<int32_t> FreeListOnDisk(const char* name = "extfree.000") {
  std::vector<uint8_t> bytes;
  if (!plat::ReadWholeFile(name, bytes) || bytes.size() < 4) return {-99};
  std::vector<int32_t> numbers;
  for (size_t at = 4; at + 4 <= bytes.size(); at += 4)
    numbers.push_back(static_cast<int32_t>(LoadLe32(&bytes[at])));
  EXPECT_EQ(static_cast<size_t>(LoadLe32(bytes.data())), numbers.size());
  return numbers;
}

// Goes to the file and not through the manager, which shows what has really been written. A record
// takes 20 bytes: the mask, then 16 bytes of values. A record past the end comes back all zero, so
// a test must compare against something non-zero.
TObjectSemantics RecordOnDisk(int record) {
  std::vector<uint8_t> bytes;
  TObjectSemantics s{};
  if (plat::ReadWholeFile("objects.000", bytes) && bytes.size() >= (record + 1) * 20u) {
    s.mask = LoadLe32(&bytes[record * 20]);
    std::memcpy(s.values, &bytes[record * 20 + 4], 16);
  }
  return s;
}

// An attribute counts as present once it is set, even with the value 0: {kAttrClosed, 0} closes a
// door and {kAttrNoLoop, 0} stops the looping. An attribute left out of the list is absent.
TObjectSemantics With(std::initializer_list<std::pair<int, int>> attributes) {
  TObjectSemantics s{};
  for (auto [attribute, value] : attributes) SetAttribute(s, attribute, value);
  return s;
}

// Gives the texts of the boxes shown since the last ClearShownBoxes, in order. Tests that look at
// one step clear the record after Make(), because start-up can show boxes of its own.
std::vector<std::string> Boxes() {
  std::vector<std::string> texts;
  for (const plat::BoxRecord& box : plat::ShownBoxes()) texts.push_back(box.text);
  return texts;
}

// Object pictures 0-3 in list 0; animation list 1: animation 0 runs pictures 0-3 with frame
// offsets (i, 10 i), animation 1 pictures 0-1; cube list 0 as kCubes.
class ObjectManagerTest : public ::testing::Test {
 protected:
  // The files are written and closed before the managers that open them are built. Pictures come
  // first, since the animation and cube managers both take the image manager.
  void SetUp() override {
    plat::ClearShownBoxes();
    auto pictures = testsupport::NewPair("Packedb", "Packedi", 0, kPictureRecordBytes, 0);
    for (int i = 0; i < 4; ++i) {
      auto sprite = testsupport::MakeSprite(4, 4, i);
      CImageManager::AppendPicture(*pictures, sprite.get());
    }
    pictures->Close();
    // The image and animation managers are built for two lists, so list 1 of the pictures and list
    // 0 of the animations exist as empty pairs.
    testsupport::NewPair("Packedb", "Packedi", 1, kPictureRecordBytes, 0)->Close();
    testsupport::NewPair("aPackedb", "aPackedi", 0, kAnimationRecordBytes, kAnimationOffsetField)
        ->Close();
    auto animations = testsupport::NewPair("aPackedb", "aPackedi", 1, kAnimationRecordBytes,
                                           kAnimationOffsetField);
    std::vector<TAnimationFrame> four, two;
    // Frame i shows picture i at offset (i, 10 i), so a frame number can be told from the picture,
    // the cube and the drawn position alike. Frame 2, for example, moves the drawing by (2, 20).
    for (int i = 0; i < 4; ++i) four.emplace_back(i, 4, 4, i, 10 * i, 0, 0);
    for (int i = 0; i < 2; ++i) two.emplace_back(i, 4, 4, 0, 0, 0, 0);
    CAnimationManager::AppendAnimation(*animations, 0, four);
    CAnimationManager::AppendAnimation(*animations, 0, two);
    animations->Close();
    std::vector<uint8_t> cubes(sizeof kCubes);
    for (int i = 0; i < 4; ++i) EncodeCube(kCubes[i], cubes.data() + i * kCubeTemplateBytes);
    ASSERT_TRUE(plat::WriteWholeFile("collide.0", cubes.data(), cubes.size()));

    images_ = std::make_unique<CImageManager>("Packedb", "Packedi", 2, 0);
    animations_ = std::make_unique<CAnimationManager>("aPackedb", "aPackedi", images_.get(), 2, 0);
    cubes_ = std::make_unique<CCubeManager>("collide", 2, images_.get(), 0, 0);
  }
  // Both are globals that outlive the fixture. The sound manager a test installs is a local of
  // that test and already gone here, so the pointer must not carry over into the next test.
  void TearDown() override {
    plat::SetRandomHook(nullptr);
    gSoundManager = nullptr;
  }

  // The manager over the standard types: 0 plain, 1 door (animation 0), 2 twinkling and not
  // to be looked through (animation 0), 3 with the use animation 1.
  void Make(bool standardTypes = true) {
    if (standardTypes) {
      TObjectType door = Type(1, "door", 0);
      // The door starts closed, because the presence of kAttrClosed decides and not its value 0.
      door.semantics = With({{kAttrDoor, 7}, {kAttrClosed, 0}});
      TObjectType twinkle = Type(2, "twinkle", 0);
      twinkle.flags = kTypeTwinkle | kTypeNoLookThrough;
      TObjectType user = Type(3, "user");
      user.useAnimation = 1;
      PutTypes({Type(0, "plain"), door, twinkle, user});
    }
    objects_ =
        std::make_unique<CObjectManager>(kTypes, images_.get(), cubes_.get(), animations_.get());
    // The map opens a world file (a missing one would be rebuilt, and the program stop).
    if (!plat::FileExists("world.000")) {
      std::vector<uint8_t> world;
      ASSERT_TRUE(EncodeWorldFile([](int, TMapCell*) {}, world));
      ASSERT_TRUE(plat::WriteWholeFile("world.000", world.data(), world.size()));
    }
    map_ = std::make_unique<FakeMap>(objects_.get());
    // Map and manager need each other. The manager is built first without a map, the map takes it
    // in its constructor, and this call closes the circle.
    objects_->SetMap(map_.get());
  }
  // An object holds the number of its cube in the pool, not a pointer, so the cube is looked up on
  // each call.
  TLiveCube& CubeOf(const TObject* object) { return *cubes_->GetCube(object->cube); }

  // Members are destroyed in reverse order: the map, the manager and the three lists go before the
  // folder that holds their files. Keep the folder first.
  testsupport::TempFolder folder_;
  std::unique_ptr<CImageManager> images_;
  std::unique_ptr<CAnimationManager> animations_;
  std::unique_ptr<CCubeManager> cubes_;
  std::unique_ptr<CObjectManager> objects_;
  std::unique_ptr<FakeMap> map_;
};

// Two types are on disk and four are expected, matching the four object pictures. Type 0 must
// survive untouched, type 1 has its empty name and wrong index put right, and types 2 and 3 are
// added with defaults.
TEST_F(ObjectManagerTest, ShortTypeFileIsPaddedOnDiskAndNamed) {
  TObjectType first = Type(0, "plain");
  first.editor[5] = 0x5A;
  TObjectType unnamed = Type(1, "");
  unnamed.name[0] = '\0';
  // The stored index is not believed: the type's place in the file decides, so 99 becomes 1.
  unnamed.index = 99;
  PutTypes({first, unnamed});
  Make(false);
  ASSERT_EQ(objects_->GetTypeCount(), 4);
  EXPECT_STREQ(objects_->GetType(0)->name, "plain");
  EXPECT_STREQ(objects_->GetType(1)->name, "Object 1");
  EXPECT_EQ(objects_->GetType(1)->index, 1);
  EXPECT_STREQ(objects_->GetType(3)->name, "Object 3");
  EXPECT_EQ(objects_->GetType(3)->animation, kNoAnimation);
  EXPECT_EQ(objects_->GetType(4), nullptr);

  std::vector<uint8_t> disk;
  ASSERT_TRUE(plat::ReadWholeFile(kTypes, disk));
  ASSERT_EQ(disk.size(), 4u * kObjectTypeBytes);
  TObjectType stored;
  DecodeObjectType(&disk[3 * kObjectTypeBytes], &stored);
  EXPECT_STREQ(stored.name, "Object 3");
  EXPECT_EQ(stored.index, 3);
  EXPECT_EQ(stored.animation, -1);
  // Byte 60 is where the editor's bytes start in a type record, and index 5 was marked above. This
  // shows that rewriting the padded file carries them along.
  EXPECT_EQ(disk[60 + 5], 0x5A) << "the editor's bytes are kept";
}

// In an empty folder the type file is made with four defaults, the attribute file with no records
// and the free list as four zero bytes, a count of 0. A box appears for the attribute file alone.
TEST_F(ObjectManagerTest, MissingFilesAreMade) {
  Make(false);
  EXPECT_EQ(objects_->GetTypeCount(), 4);
  EXPECT_EQ(testsupport::Slurp(kTypes).size(), 4u * kObjectTypeBytes);
  EXPECT_EQ(testsupport::Slurp("objects.000"), "");
  EXPECT_EQ(testsupport::Slurp("extfree.000"), std::string(4, '\0'));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Generated objects.000"});
}

TEST_F(ObjectManagerTest, BadTypeAndFreeListFilesEndTheProgram) {
  CatchEnd end;
  // One byte more than a single record: the size is no whole number of types.
  ASSERT_TRUE(testsupport::Put(kTypes, std::string(kObjectTypeBytes + 1, '\0')));
  EXPECT_NE(FatalText([&] { Make(false); }).find(kTypes), std::string::npos);

  TObjectType greedy = Type(0, "greedy");
  // A mask with all bits set marks a free record in the attribute file, but in a type it is an
  // error that ends the program.
  greedy.semantics.mask = 0xFFFFFFFFu;
  PutTypes({greedy});
  EXPECT_EQ(FatalText([&] { Make(false); }), "Ill defined object semantics");

  PutTypes({Type(0, "plain")});
  // Three broken lists: a count of -1, a count of 3 with one number behind it, and two bytes that
  // do not even hold the count. The lengths are given explicitly because the texts contain zero
  // bytes, which would otherwise end them early.
  for (const std::string& list : {std::string("\xFF\xFF\xFF\xFF", 4),
                                  std::string("\x03\0\0\0\1\0\0\0", 8), std::string("\x01\0", 2)}) {
    ASSERT_TRUE(testsupport::Put("extfree.000", list));
    EXPECT_EQ(FatalText([&] { Make(false); }), "Error reading extfree.000");
  }
}

TEST_F(ObjectManagerTest, RecordsAreAllocatedAndFreedThroughTheList) {
  PutRecords(std::vector<TObjectSemantics>(8));
  PutFreeList({-1, 7});
  Make();
  EXPECT_EQ(objects_->GetRecordCount(), 8);
  // The -1 is an empty slot and is skipped. Taking 7 leaves another -1 in its place, so the list
  // keeps its length.
  EXPECT_EQ(objects_->AllocRecord(), 7);
  EXPECT_EQ(objects_->GetFreeList(), (std::vector<int32_t>{-1, -1}));
  // Nothing listed: records at the end, each held at once.
  EXPECT_EQ(objects_->AllocRecord(), 8);
  EXPECT_EQ(objects_->AllocRecord(), 9);
  EXPECT_EQ(objects_->GetRecordCount(), 10);

  objects_->FreeRecord(5);
  objects_->FreeRecord(5);
  objects_->FreeRecord(2);
  objects_->FreeRecord(3);
  // 5 fills the first empty slot, the second 5 is ignored as already listed, 2 fills the other
  // slot, and 3 is appended because no slot is left.
  EXPECT_EQ(objects_->GetFreeList(), (std::vector<int32_t>{5, 2, 3}))
      << "empty slots first, each number once";
  // Freeing also overwrites the record on disk with the free mark. That mark is what
  // CheckExternalInfo can later rebuild the list from.
  EXPECT_TRUE(IsFreeSemantics(RecordOnDisk(5)));
  EXPECT_EQ(objects_->AllocRecord(), 5);
  objects_->SaveFreeList("extfree.000");
  EXPECT_EQ(FreeListOnDisk(), (std::vector<int32_t>{-1, 2, 3}));

  // Records outside the file are refused.
  TObjectSemantics read;
  // The file has ten records, numbers 0 to 9, so 10 is the first one outside.
  EXPECT_FALSE(objects_->ReadRecord(10, &read));
  EXPECT_FALSE(objects_->ReadRecord(-5, &read));
  EXPECT_EQ(objects_->ReadRecordMask(kNoRecord), 0u);
  // Writing past the end must not lengthen the file, and freeing a number outside must not list
  // it. The count of 10 and the unchanged list below show both.
  objects_->WriteRecord(12, With({{kAttrSlot, 1}}));
  objects_->FreeRecord(40);
  EXPECT_EQ(objects_->GetRecordCount(), 10);
  EXPECT_EQ(objects_->GetFreeList(), (std::vector<int32_t>{-1, 2, 3}));
  objects_->WriteRecord(4, With({{kAttrSlot, 1}}));
  // kAttrSlot is attribute 1, so its bit in the mask is 2.
  EXPECT_EQ(objects_->ReadRecordMask(4), 2u);
}

TEST_F(ObjectManagerTest, RecordNumbersStayWithinTheMapsTwentyBits) {
  PutRecords({});
  // Sets the file to the full number of records without writing them one by one. resize_file needs
  // an existing file, hence the empty one made just before.
  std::filesystem::resize_file("objects.000",
                               static_cast<uintmax_t>(kRecordLimit) * kSemanticsBytes);
  Make();
  plat::ClearShownBoxes();
  // At the limit the allocation fails with kNoRecord and a box, and the file does not grow.
  EXPECT_EQ(objects_->AllocRecord(), kNoRecord);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find("no record for a new object"), std::string::npos);
  EXPECT_EQ(objects_->GetRecordCount(), kRecordLimit);
}

TEST_F(ObjectManagerTest, CheckExternalInfoRepairsTheFreeList) {
  TObjectSemantics free;
  MakeFreeSemantics(free);
  const TObjectSemantics used = With({{kAttrSlot, 3}});
  // Records 1, 3 and 4 are free on disk; 0 and 2 are in use. The records decide, and the list is
  // brought into line with them.
  PutRecords({used, free, used, free, free});
  PutFreeList({2, -1, 9, 3, 3});
  Make();
  plat::ClearShownBoxes();
  objects_->CheckExternalInfo();
  // Dropped: 2 (in use), 9 (outside the file), the second 3; added: 1 and 4.
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Corrupted extfree.000 (5 entries) Auto fixed it.",
                                               "Possible redundant entries = 3"}));
  // Dropped numbers turn into empty slots, giving {-1, -1, -1, 3, -1}. The missing 1 and 4 then
  // fill the first two. The empty slots stay, so the box counts five entries; the three redundant
  // ones are 2, 9 and the second 3.
  const std::vector<int32_t> repaired{1, 4, -1, 3, -1};
  EXPECT_EQ(objects_->GetFreeList(), repaired);
  EXPECT_EQ(FreeListOnDisk(), repaired);

  plat::ClearShownBoxes();
  objects_->CheckExternalInfo();
  EXPECT_TRUE(Boxes().empty()) << "a list that agrees is left alone";

  // Only additions: no word of redundant entries.
  PutFreeList({});
  Make();
  plat::ClearShownBoxes();
  objects_->CheckExternalInfo();
  // The box gives the length after the repair: the list was empty and has three entries now.
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Corrupted extfree.000 (3 entries) Auto fixed it."});
  EXPECT_EQ(FreeListOnDisk(), (std::vector<int32_t>{1, 3, 4}));
}

TEST_F(ObjectManagerTest, NewObjectsTakeTheirTypesCubeAndWallMode) {
  Make();
  // Without a wall flag the cube keeps the template's mode, 5. When several flags are set, the
  // back wall wins over the left wall, and the left wall over the floor.
  struct {
    uint8_t drawFlags;
    int wallMode;
  } cases[] = {{0, 5},
               {kTypeDrawBackWall, 2},
               {kTypeDrawLeftWall, 0},
               {kTypeDrawFloor, 1},
               {kTypeDrawBackWall | kTypeDrawLeftWall, 2},
               {kTypeDrawLeftWall | kTypeDrawFloor, 0}};
  for (const auto& c : cases) {
    objects_->GetType(0)->drawFlags = c.drawFlags;
    TObject* object = objects_->NewObject(0);
    EXPECT_EQ(CubeOf(object).cube.wallMode, c.wallMode) << int(c.drawFlags);
    EXPECT_EQ(CubeOf(object).cube.length, 20);
    EXPECT_EQ(CubeOf(object).cube.flags & kCubeUsed, kCubeUsed);
  }
  TObject* door = objects_->NewObject(1);
  // The loop above made six objects, numbered 0 to 5.
  EXPECT_EQ(door->index, 6u);
  EXPECT_EQ(GetAttribute(door->semantics, kAttrDoor), 7);
  // NewObject alone starts no animation and takes no record, even for a type that has an
  // animation. CreateObject and LockAnimation do those steps.
  EXPECT_EQ(door->animationSlot, -1);
  EXPECT_EQ(door->pictureSlot, -1);
  EXPECT_EQ(door->record, kNoRecord);
  ClearDebugLogLines();
  EXPECT_EQ(objects_->NewObject(4), nullptr);
  EXPECT_EQ(objects_->NewObject(-1), nullptr);
  EXPECT_EQ(DebugLogLines().size(), 2u);
}

TEST_F(ObjectManagerTest, DeletingRenumbersTheObjectsBehind) {
  Make();
  // The spare field serves as a tag that stays with its object, so the test can follow each one
  // while the indexes change.
  for (int i = 0; i < 10; ++i) objects_->NewObject(i % 4)->spare = 100 + i;
  // Taken before the deletion, as the object cannot be asked afterwards.
  const int cube = objects_->GetObject(3)->cube;
  objects_->DeleteObject(objects_->GetObject(3));
  ASSERT_EQ(objects_->GetObjectCount(), 9);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(objects_->GetObject(i)->index, static_cast<uint32_t>(i));
    // Objects before the deleted one keep their place and those behind move down by one: index 3
    // now carries the tag 104. Pointers and indexes held from before a deletion must be fetched
    // again.
    EXPECT_EQ(objects_->GetObject(i)->spare, 100 + (i < 3 ? i : i + 1));
  }
  EXPECT_EQ(cubes_->GetCube(cube)->cube.flags, 0) << "its cube is free";
  EXPECT_EQ(objects_->GetObject(9), nullptr);

  // Past the capacity the list grows by 256, with a warning in the debug log.
  ClearDebugLogLines();
  while (objects_->GetObjectCount() < CObjectManager::kInitialCapacity + 1) objects_->NewObject(0);
  EXPECT_EQ(objects_->GetCapacity(),
            CObjectManager::kInitialCapacity + CObjectManager::kGrowthStep);
  EXPECT_EQ(
      DebugLogLines(),
      std::vector<std::string>{
          "Object list size has changed !!! Pointers which existed are now potentially void !!!"});
  objects_->ReleaseAll();
  EXPECT_EQ(objects_->GetObjectCount(), 0);
  for (int i = 0; i < cubes_->GetPoolSize(); ++i) ASSERT_EQ(cubes_->GetCube(i)->cube.flags, 0) << i;
}

TEST_F(ObjectManagerTest, CreatedInsideTheWindowAnObjectIsLiveWithItsCubePlaced) {
  Make();
  map_->SetOrigin(640, 1280);
  const TObjectSemantics given = With({{kAttrSlot, 5}, {kAttrValue, 300}});
  // The given y is on the ground. Window x is 700 - 640 = 60, and window y is 1300 - 1280 = 20
  // plus the height 20, so 40.
  const int index = objects_->CreateObject(0, 700, 1300, 20, given.mask, given.values);
  ASSERT_EQ(index, 0);
  TObject* object = objects_->GetObject(0);
  EXPECT_EQ(object->x, 60);
  EXPECT_EQ(object->y, 40) << "window y with the height";
  EXPECT_EQ(object->drawnX, 60);
  EXPECT_EQ(object->drawnY, 40);
  EXPECT_EQ(object->z, 20);
  EXPECT_EQ(object->targetZ, 20);
  EXPECT_EQ(object->state, kObjectInWindow | kObjectChanged);
  EXPECT_EQ(objects_->WorldX(*object), 700);
  EXPECT_EQ(objects_->WorldY(*object), 1320) << "the map's y: the ground's y with the height";
  const TLiveCube& cube = CubeOf(object);
  // The cube is placed at (58, 36). The trap test measures its shots from the same point.
  EXPECT_EQ(cube.placedX, 60 - 10 + 8);
  EXPECT_EQ(cube.placedY, 40 + 4 - 8);
  EXPECT_EQ(cube.placedZ, 20);
  EXPECT_EQ(cube.cube.z, 20);
  EXPECT_EQ(cube.cube.flags, kCubeUsed | kCubeLookThrough);
  // The attribute file started empty, so the first object gets record 0, and the fake map gives
  // slot 0.
  EXPECT_EQ(map_->writes, (std::vector<FakeMap::TWrite>{{1, 640, 1280, 0, 60, 40, 20, 0, 0}}));
  const TObjectSemantics stored = RecordOnDisk(0);
  EXPECT_EQ(std::memcmp(&stored, &given, sizeof given), 0);

  // A type not to be looked through; the window's far edge still counts as inside.
  EXPECT_EQ(objects_->CreateObject(2, 640 + 64 * 64, 1280 + 64 * 64, 0, 0, nullptr), 1);
  EXPECT_EQ(CubeOf(objects_->GetObject(1)).cube.flags, kCubeUsed);
  // With the game not open, a new object is marked as not saved.
  objects_->SetGameOpen(0);
  EXPECT_EQ(objects_->CreateObject(0, 640, 1280, 0, 0, nullptr), 2);
  EXPECT_EQ(objects_->GetObject(2)->state & kObjectNotSaved, kObjectNotSaved);
}

TEST_F(ObjectManagerTest, CreatedOutsideTheWindowAnObjectIsAMapEntryOnly) {
  Make();
  map_->SetOrigin(640, 1280);
  const TObjectSemantics given = With({{kAttrLight, 9}});
  // The result is -1 although the entry and its record are written. The same -1 comes back for an
  // unknown type below, so it tells only that there is no live object.
  EXPECT_EQ(objects_->CreateObject(1, 640 + 64 * 64 + 1, 1300, 30, given.mask, given.values), -1);
  EXPECT_EQ(objects_->GetObjectCount(), 0);
  // The object is written with its own place as the window origin, (4737, 1300), which leaves x 0
  // and y 30. That y is the height alone, since the map's y includes it.
  EXPECT_EQ(map_->writes, (std::vector<FakeMap::TWrite>{{1, 4737, 1300, 1, 0, 30, 30, 0, 0}}));
  EXPECT_EQ(RecordOnDisk(0).mask, given.mask);
  EXPECT_EQ(RecordOnDisk(0).values[0], 9);
  // No cube of the pool may stay taken for an object that did not become live.
  for (int i = 0; i < cubes_->GetPoolSize(); ++i)
    ASSERT_EQ(cubes_->GetCube(i)->cube.flags, 0) << "cube " << i;
  EXPECT_EQ(objects_->CreateObject(0, 639, 1300, 0, 0, nullptr), -1);
  EXPECT_EQ(objects_->CreateObject(9, 700, 1300, 0, 0, nullptr), -1) << "no such type";
}

TEST_F(ObjectManagerTest, RemovingFindsTheLiveObjectOrTheEntry) {
  Make();
  map_->SetOrigin(640, 1280);
  objects_->CreateObject(0, 700, 1300, 20, 0, nullptr);
  objects_->CreateObject(0, 710, 1310, 0, 0, nullptr);
  // The search goes by cell and slot: (760, 1340) and the object's (710, 1310) both lie in column
  // 11, row 20.
  EXPECT_EQ(objects_->FindObjectAt(760, 1340, 1), objects_->GetObject(1)) << "anywhere in the cell";
  EXPECT_EQ(objects_->FindObjectAt(700, 1300, 2), nullptr);
  // 1344 is 21 * 64, the first line of the next row.
  EXPECT_EQ(objects_->FindObjectAt(700, 1344, 0), nullptr) << "the next cell";

  objects_->RemoveObjectAt(700, 1300, 0);
  ASSERT_EQ(objects_->GetObjectCount(), 1);
  // The slot belongs to the map and stays 1, while the index belongs to the list and drops to 0.
  EXPECT_EQ(objects_->GetObject(0)->slot, 1);
  EXPECT_EQ(objects_->GetObject(0)->index, 0u);
  EXPECT_EQ(map_->writes.back(), (FakeMap::TWrite{2, 640, 1280, 0, 60, 40, 20, 0, 0}));
  EXPECT_EQ(objects_->GetFreeList(), std::vector<int32_t>{0});

  // Not live: the entry is removed from the map by its words; nothing when there is none.
  map_->entries[{20, 30, 4}] = {0x5123, 0x01000C05};
  objects_->RemoveObjectAt(1290, 1950, 4);
  objects_->RemoveObjectAt(1290, 1950, 5);
  EXPECT_EQ(map_->entryWrites,
            (std::vector<FakeMap::TEntryWrite>{{2, 1290, 1950, 0x5123, 0x01000C05, 4}}));
}

TEST_F(ObjectManagerTest, HeightsAreSetAndFallenTo) {
  Make();
  map_->SetOrigin(640, 1280);
  objects_->CreateObject(0, 700, 1300, 100, 0, nullptr);
  // The object stands at map y 1300 + 100 = 1400, so its entry is in row 21. The low bits of the
  // shape word hold the height, 100 here, and the bits above must come through the change
  // unaltered.
  map_->entries[{700 / 64, 1400 / 64, 0}] = {0x1234, 0xABC00000u | 100};
  objects_->SetObjectHeightAt(701, 1400, 0, 0);
  EXPECT_EQ(objects_->GetObject(0)->targetZ, 100) << "not at exactly that position";
  objects_->SetObjectHeightAt(700, 1400, 0, 0);
  TObject* object = objects_->GetObject(0);
  // The live object gets a new target and starts to fall, while the map entry takes the new height
  // at once.
  EXPECT_EQ(object->targetZ, 0);
  EXPECT_EQ(object->fallSpeed, 1);
  EXPECT_EQ(object->fallAcceleration, 2);
  EXPECT_EQ(map_->entryWrites.back(), (FakeMap::TEntryWrite{0, 700, 1400, 0x1234, 0xABC00000u, 0}));

  std::vector<int> heights;
  std::vector<bool> changed;
  for (int tick = 0; tick < 11; ++tick) {
    objects_->Update();
    heights.push_back(objects_->GetObject(0)->z);
    changed.push_back(objects_->GetObject(0)->state & kObjectChanged);
  }
  // The speed starts at 1 and grows by 2 a tick, so the drops are 1, 3, 5 and so on. After ten
  // ticks they sum to 100 and the object lands exactly on 0. The eleventh tick moves nothing, and
  // the changed mark is gone.
  EXPECT_EQ(heights, (std::vector<int>{99, 96, 91, 84, 75, 64, 51, 36, 19, 0, 0}));
  EXPECT_EQ(changed,
            (std::vector<bool>{true, true, true, true, true, true, true, true, true, true, false}));
}

// Frames shown over the ticks by an object running animation 0 (4 frames) with the semantics.
class AnimationRules : public ObjectManagerTest {
 protected:
  // Keeps the index and not the pointer, and asks for the object again after each tick. The frames
  // are those seen after the update, so the starting frame 0 is not in the result.
  std::vector<int> Run(TObject* object, int ticks) {
    std::vector<int> frames;
    const int index = static_cast<int>(object->index);
    for (int i = 0; i < ticks; ++i) {
      objects_->Update();
      frames.push_back(objects_->GetObject(index)->frame);
    }
    return frames;
  }
  // Replaces the type's attributes completely, so that a case is governed by the given ones. The
  // object is not entered in the map; animation 0 is locked even for a type that names none.
  TObject* Running(int type, TObjectSemantics semantics) {
    TObject* object = objects_->NewObject(type);
    object->semantics = semantics;
    EXPECT_TRUE(objects_->LockAnimation(object, 0));
    return object;
  }
};

TEST_F(AnimationRules, EachRuleAdvancesTheFrameItsWay) {
  Make();
  // Without a holding attribute the frames wrap from 3 to 0; the others stop on the last frame.
  // The trap attribute has no effect of its own here, as no trap manager is set, and the animation
  // loops.
  struct {
    const char* rule;
    TObjectSemantics semantics;
    std::vector<int> frames;
  } cases[] = {
      {"loop", {}, {1, 2, 3, 0, 1}},
      {"don't loop", With({{kAttrNoLoop, 0}}), {1, 2, 3, 3, 3}},
      {"use animation started", With({{kAttrBreakable, 0}}), {1, 2, 3, 3, 3}},
      {"open door", With({{kAttrDoor, 1}}), {1, 2, 3, 3, 3}},
      {"open chest", With({{kAttrChest, 1}}), {1, 2, 3, 3, 3}},
      {"trap without a trap", With({{kAttrTrap, 3}}), {1, 2, 3, 0, 1}},
  };
  for (auto& c : cases) {
    // Clears the list so that the next object is index 0 again and a single object is animated.
    objects_->ReleaseAll();
    EXPECT_EQ(Run(Running(0, c.semantics), 5), c.frames) << c.rule;
  }

  // Closing runs the frames back to 0.
  objects_->ReleaseAll();
  TObject* door = Running(0, With({{kAttrDoor, 1}}));
  Run(door, 3);
  // Adding the closed attribute to a door standing open at frame 3 turns the direction round, and
  // the frames stop at 0.
  SetAttribute(objects_->GetObject(0)->semantics, kAttrClosed, 0);
  EXPECT_EQ(Run(objects_->GetObject(0), 4), (std::vector<int>{2, 1, 0, 0}));
}

TEST_F(AnimationRules, ChangedFramesMoveTheDrawnPositionAndSwapTheCube) {
  Make();
  map_->SetOrigin(0, 0);
  objects_->CreateObject(0, 100, 200, 10, 0, nullptr);
  TObject* object = objects_->GetObject(0);
  ASSERT_TRUE(objects_->LockAnimation(object, 0));
  // Differs from the 5 in the templates, so the test can tell that the swap keeps the live cube's
  // wall mode.
  CubeOf(object).cube.wallMode = 2;
  const int16_t placedX = CubeOf(object).placedX;
  Run(object, 2);
  object = objects_->GetObject(0);
  EXPECT_EQ(object->frame, 2);
  // Frame 2 has the offset (2, 20), added to the object's own position (100, 210); the 210 is y
  // 200 plus the height 10. The tick before showed frame 1, hence 101 below.
  EXPECT_EQ(object->drawnX, 100 + 2);
  EXPECT_EQ(object->drawnY, 210 + 20);
  EXPECT_EQ(object->previousX, 100 + 1) << "the drawn position of the tick before";
  EXPECT_EQ(object->state & kObjectChanged, kObjectChanged);
  const TLiveCube& cube = CubeOf(object);
  EXPECT_EQ(cube.cube.length, kCubes[2].length) << "the frame's picture's cube";
  EXPECT_EQ(cube.cube.wallMode, 2);
  EXPECT_EQ(cube.cube.z, 10) << "the base height stays with the placement";
  // The look-through flag that a cube of this type has on creation is not there after the swap.
  EXPECT_EQ(cube.cube.flags, kCubeUsed);
  // The placement stays where it was, although the two templates have different x values.
  EXPECT_EQ(cube.placedX, placedX);
}

TEST_F(AnimationRules, TrapsDriveTheFrameAndTickAtTheCubesTop) {
  Make();
  map_->SetOrigin(640, 1280);
  // A trap at frame 6 whose shooter fires every tick: each shot starts at the point its tick
  // was given.
  TPathObjectList paths;
  // Each of the three holds a pointer to the one before it: path list, weapons, traps. Declared in
  // this order, they are destroyed the other way round.
  CWeaponManager weapons(nullptr, nullptr, nullptr, &paths, nullptr, nullptr);
  CTrapManager traps(nullptr, &weapons, nullptr, nullptr, "no traps");
  traps.traps.push_back(std::make_unique<CTrap>(&traps));
  traps.traps[0]->frame = 6;
  TTrapAction shooter;
  shooter.frame = 6;
  shooter.kind = kTrapShoot;
  traps.traps[0]->AddAction(shooter);
  objects_->SetTrapManager(&traps);
  // The values are a pointer into a temporary, which lasts until the end of this statement and so
  // through the call.
  objects_->CreateObject(0, 700, 1300, 20, With({{kAttrTrap, 0}}).mask,
                         With({{kAttrTrap, 0}}).values);
  ASSERT_TRUE(objects_->LockAnimation(objects_->GetObject(0), 0));
  // The trap stands at frame 6 and the animation has four, so the frame shown is 6 % 4 = 2. It
  // stays there for as long as the trap does not move on.
  EXPECT_EQ(Run(objects_->GetObject(0), 2), (std::vector<int>{2, 2}));
  // The footprint's centre: placed (58, 36) + (length / 2 - depth / 4, depth / 4) in the
  // window; its top at base 20 + height + 1; in the renderer's space.
  // The first tick shows frame 2, whose picture's cube the second tick measures.
  auto top = [](const TCube& cube) {
    int x = 640 + 58 + cube.length / 2 - cube.depth / 4, y = 1280 + 36 + cube.depth / 4;
    int height = 20 + cube.height + 1;
    MapToSpace(x, y, height);
    return std::vector<float>{float(x), float(y), float(height)};
  };
  ASSERT_EQ(weapons.GetSlotCount(), 2);
  for (int i = 0; i < 2; ++i) {
    std::vector<float> start(3);
    GetPathObjectPosition(&paths, weapons.GetSlot(i).pathObject, &start[0], &start[1], &start[2]);
    // The first shot still measures cube 0, because the trap's tick comes before the swap to the
    // cube of frame 2.
    EXPECT_EQ(start, top(kCubes[i == 0 ? 0 : 2])) << "shot " << i;
  }
  // The trap manager is a local of this test while the object manager belongs to the fixture, so
  // the pointer is taken back before it dangles.
  objects_->SetTrapManager(nullptr);
}

int gRolls[8];
int gRoll = 0;
// A plain function with its state in globals, since the hook is installed as a function pointer.
// The index wraps after eight rolls, so extra rolls do not read past the array.
int ScriptedRoll() { return gRolls[gRoll++ % 8]; }

TEST_F(AnimationRules, TwinklingWaitsAtFrameZeroForItsChance) {
  Make();
  // 3 % 100 is below 4: the twinkle starts; 4 and 99 are not.
  const int rolls[8] = {99, 4, 3, 99, 99, 99, 99, 99};
  std::copy(rolls, rolls + 8, gRolls);
  gRoll = 0;
  plat::SetRandomHook(ScriptedRoll);
  // 99 and 4 keep the frame at 0, then 3 starts the run. Frames 1 to 3 and the return to 0 need no
  // roll, and the last tick uses the fourth, 99. An empty set of attributes will do, because
  // twinkling is a flag of the type.
  EXPECT_EQ(Run(Running(2, {}), 7), (std::vector<int>{0, 0, 1, 2, 3, 0, 0}));
  EXPECT_EQ(gRoll, 4) << "a roll only at frame 0";
}

TEST_F(ObjectManagerTest, UseAnimationStartsOnceWithItsSound) {
  Make();
  CSoundManager sound(0, 4);
  gSoundManager = &sound;
  map_->SetOrigin(640, 1280);
  objects_->CreateObject(3, 700, 1300, 0, 0, nullptr);
  TObject* object = objects_->GetObject(0);
  SetCallRecording(true);
  EXPECT_EQ(objects_->StartAnimation(object), 1);
  EXPECT_NE(object->animationSlot, -1);
  // Type 3 names animation 1 as its use animation, the one with two frames.
  EXPECT_EQ(animations_->GetAnimation(1, object->animationSlot)->frameCount, 2);
  // This attribute marks an object whose use animation has been started. It is the reason the
  // second call returns 0, and since it is saved in the record the mark lasts.
  EXPECT_TRUE(HasAttribute(object->semantics, kAttrBreakable));
  EXPECT_TRUE(HasAttribute(RecordOnDisk(object->record), kAttrBreakable)) << "saved";
  EXPECT_EQ(object->state & kObjectChanged, kObjectChanged);
  const std::vector<std::string> calls = RecordedCalls();
  SetCallRecording(false);
  // The sound is given the world position (700, 1300), not the one in the window.
  EXPECT_NE(
      std::find(calls.begin(), calls.end(), "CSoundManager::PlayObjectSound(1000,3,4,700,1300,0)"),
      calls.end());
  EXPECT_EQ(objects_->StartAnimation(object), 0) << "once";

  objects_->CreateObject(0, 700, 1300, 0, 0, nullptr);
  EXPECT_EQ(objects_->StartAnimation(objects_->GetObject(1)), 0)
      << "a type without a use animation";
}

TEST_F(ObjectManagerTest, TransformingKeepsSlotRecordAndCarriedValues) {
  Make();
  TObjectType* door = objects_->GetType(1);
  SetAttribute(door->semantics, kAttrChest, 1);
  SetAttribute(door->semantics, kAttrProperty, 0);
  map_->SetOrigin(640, 1280);
  // Chest and property are also in the door type, so the old values 3 and 4 replace the type's 1
  // and 0. The trap is not in the door type and is dropped.
  const TObjectSemantics old = With({{kAttrTrap, 9}, {kAttrChest, 3}, {kAttrProperty, 4}});
  objects_->CreateObject(0, 700, 1300, 20, old.mask, old.values);
  objects_->CreateObject(0, 720, 1300, 0, 0, nullptr);
  // The old object is deleted and a new one appended, so the other object moves to index 0 and
  // earlier pointers are out of date. Use the pointer returned.
  TObject* made = objects_->TransformObject(objects_->GetObject(0), 1, 640, 1280, 1);
  ASSERT_EQ(objects_->GetObjectCount(), 2);
  EXPECT_EQ(made, objects_->GetObject(1)) << "made anew behind the others";
  EXPECT_EQ(made->type, 1);
  EXPECT_EQ(made->slot, 0);
  EXPECT_EQ(made->record, 0);
  // The shift evens out the two templates, so the cube stays where it stood: x becomes 60 - 10 +
  // 20 = 70 and y becomes 40 + 4 - 2 = 42.
  EXPECT_EQ(made->x, 60 + kCubes[0].x - kCubes[1].x);
  EXPECT_EQ(made->y, 40 + kCubes[0].y - kCubes[1].y);
  EXPECT_EQ(made->z, 20);
  EXPECT_EQ(made->fallSpeed, 0);
  EXPECT_NE(made->animationSlot, -1) << "the door's animation";
  EXPECT_EQ(GetAttribute(made->semantics, kAttrChest), 3);
  EXPECT_EQ(GetAttribute(made->semantics, kAttrProperty), 4);
  EXPECT_EQ(GetAttribute(made->semantics, kAttrDoor), 7);
  EXPECT_FALSE(HasAttribute(made->semantics, kAttrTrap)) << "the new type has no trap";
  EXPECT_EQ(RecordOnDisk(0).mask, made->semantics.mask) << "saved with the restamp";
  EXPECT_EQ(CubeOf(made).cube.flags & kCubeNotPlaced, 0);
  EXPECT_EQ(objects_->TransformObject(made, 77, 640, 1280, 0), made) << "no such type: unchanged";
}

TEST_F(ObjectManagerTest, AttributeRecordsAreCheckedAsTheyLoad) {
  TObjectSemantics free;
  MakeFreeSemantics(free);
  TObjectSemantics greedy{};
  // Fifteen attributes at once are refused as well, so a mask need not have all bits set to be ill
  // defined.
  greedy.mask = 0x7FFF;
  PutRecords({With({{kAttrSlot, 4}}), free, greedy});
  Make();
  TObject* object = objects_->NewObject(1);
  object->record = 0;
  objects_->LoadObjectExternalInfo(object);
  // The record replaces the attributes the object had from its type; the door's are gone and the
  // slot attribute, bit 2, is left.
  EXPECT_EQ(object->semantics.mask, 2u);
  object->record = 1;
  objects_->LoadObjectExternalInfo(object);
  EXPECT_EQ(object->semantics.mask, 2u) << "a free record is no object's semantics";
  object->record = 3;
  objects_->LoadObjectExternalInfo(object);
  // There are three records, so 3 is the first number outside; the object keeps what it had.
  EXPECT_EQ(object->semantics.mask, 2u) << "outside the file";
  object->record = 2;
  CatchEnd end;
  EXPECT_EQ(FatalText([&] { objects_->LoadObjectExternalInfo(object); }),
            "Ill defined object semantics");
  // Read in one pass (for the walk grid's build) each record is checked too.
  EXPECT_EQ(FatalText([&] { objects_->ReadAllRecordMasks(); }), "Ill defined object semantics");
}

// The masks of the whole file in one pass, one per record, as the records read one by one.
TEST_F(ObjectManagerTest, AllRecordMasksAreReadInOnePass) {
  TObjectSemantics free;
  MakeFreeSemantics(free);
  PutRecords({With({{kAttrSlot, 4}}), free, With({{kAttrDoor, 3}, {kAttrLocked, 0}}), {}});
  Make();
  const std::vector<uint32_t> masks = objects_->ReadAllRecordMasks();
  ASSERT_EQ(masks.size(), 4u);
  for (int record = 0; record < 4; ++record)
    EXPECT_EQ(masks[size_t(record)], objects_->ReadRecordMask(record)) << record;
  // Free records are not left out: they appear with all bits set. A caller must test for that
  // value before reading single attributes from a mask.
  EXPECT_EQ(masks[1], 0xFFFFFFFFu);
}

TEST_F(ObjectManagerTest, SemanticsFileCopiedZappedAndSwitched) {
  PutRecords({With({{kAttrSlot, 1}}), With({{kAttrSlot, 2}})});
  Make();
  objects_->CopySemanticsFile("objects.org");
  EXPECT_EQ(testsupport::Slurp("objects.org"), testsupport::Slurp("objects.000"));
  // Copying reads the same file the manager holds open, so reading a record afterwards shows that
  // the manager's own access still works.
  EXPECT_EQ(objects_->ReadRecordMask(1), 2u) << "the stream still reads";

  CatchEnd end;
  EXPECT_EQ(FatalText([&] { objects_->ReopenSemantics("objects.new", "extfree.new"); }),
            "Can't open objects.new");
  PutRecords({});
  // Sixty bytes are three records of 20.
  ASSERT_TRUE(testsupport::Put("objects.new", std::string(60, '\0')));
  PutFreeList({2});
  // PutFreeList writes to the standard name, so the list is made there and then renamed.
  ASSERT_TRUE(plat::RenameFile("extfree.000", "extfree.new"));
  // Drops the old manager before Make() builds the next, so that two managers do not hold the same
  // files at once.
  objects_ = nullptr;
  Make();
  objects_->ReopenSemantics("objects.new", "extfree.new");
  EXPECT_EQ(objects_->GetRecordCount(), 3);
  EXPECT_EQ(objects_->GetFreeList(), std::vector<int32_t>{2});

  plat::ClearShownBoxes();
  // Empties the file now in use, which after the switch is objects.new; the box names that one.
  objects_->ZapSemantics();
  EXPECT_EQ(objects_->GetRecordCount(), 0);
  EXPECT_EQ(testsupport::Slurp("objects.new"), "");
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Zapped objects.new"});
}

}  // namespace
