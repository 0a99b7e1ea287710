// The inventory stores: a fresh store's "Root", the stored records byte for byte, shared
// inventories and their references, free records claimed again, names, containers inside
// containers (and a cycle), places in the window, arranging, and damaged store files.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "characters/universal_inventory.h"
#include "core/debug_log.h"
#include "core/little_endian.h"
#include "sample/sample_objects.h"
#include "tests/support/fatal_end.h"
#include "tests/support/file_text.h"
#include "tests/support/sample_world.h"
#include "tests/support/temp_folder.h"
#include "tests/world/sample_managers.h"

namespace {

TObjectSemantics With(std::initializer_list<std::pair<int, int>> attributes) {
  TObjectSemantics s{};
  for (auto [attribute, value] : attributes) SetAttribute(s, attribute, value);
  return s;
}

class Inventories : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLogsForTest();
    for (int i = 0; i < kInventoryStores; ++i) saved_[i] = gInventories[i];
  }
  void TearDown() override {
    for (int i = 0; i < kInventoryStores; ++i) gInventories[i] = saved_[i];
  }
  // A store without object types: "Root" holds no entries.
  std::unique_ptr<TUniversalInventory> Store(const char* base, int number) {
    return std::make_unique<TUniversalInventory>(nullptr, base, number);
  }
  // A new record of the store holding the entries. -> its id.
  static int Add(TUniversalInventory& store, std::initializer_list<TObjectSemantics> entries) {
    TInventory* made = store.GetInventory(store.Count());
    for (const TObjectSemantics& s : entries) made->AddEntry(0, 0, 0, s, -1, 0);
    const int id = made->GetId();
    ReleaseInventory(made, 1);
    return id;
  }
  static bool Logged(const std::string& text) {
    auto lines = DebugLogLines();
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
  }
  testsupport::TempFolder folder_;
  TUniversalInventory* saved_[kInventoryStores] = {};
};

TEST_F(Inventories, AFreshStoreHoldsRootWithOneEntryPerType) {
  ASSERT_TRUE(testsupport::PutSampleWorld());
  std::unique_ptr<CImageManager> images;
  std::unique_ptr<CCubeManager> cubes;
  std::unique_ptr<CAnimationManager> animations;
  std::unique_ptr<CObjectManager> objects;
  std::unique_ptr<CCellManager> grid;
  testsupport::MakeSampleWorldManagers(images, cubes, animations, objects, grid);
  TUniversalInventory store(objects.get(), "fresh", 0);
  ASSERT_EQ(store.Count(), 1);
  EXPECT_EQ(store.GetName(0), "Root");
  TInventory* root = store.GetInventory(0);
  ASSERT_EQ(root->GetCount(), objects->GetTypeCount());
  for (int t = 0; t < root->GetCount(); ++t) {
    const TInventoryEntry& e = root->Entry(t);
    EXPECT_EQ(e.type, t);
    EXPECT_EQ(e.slot, -1);
    EXPECT_EQ(e.x, 0);
    EXPECT_EQ(e.marked, 0);
    EXPECT_EQ(e.semantics.mask, objects->GetType(t)->semantics.mask) << t;
  }
  ReleaseInventory(root, 0);
}

TEST_F(Inventories, RecordsAreStoredByteForByte) {
  {
    auto store = Store("bytes", 0);
    TInventory* made = store->GetInventory(1);
    made->AddEntry(-5, 70000, 12, With({{kAttrSlot, 3}, {kAttrValue, 513}}), 3, 1);
    ReleaseInventory(made, 1);
  }
  std::vector<uint8_t> index, data;
  ASSERT_TRUE(plat::ReadWholeFile("bytesi.000", index));
  ASSERT_TRUE(plat::ReadWholeFile("bytesb.000", data));
  ASSERT_EQ(index.size(), 2u * kInventoryIndexBytes);
  const uint8_t* record = index.data() + kInventoryIndexBytes;
  EXPECT_EQ(LoadLe32(record), 0u);      // Root has no entries: its offset and this one's
  EXPECT_EQ(LoadLe32(record + 4), 1u);  // the count
  EXPECT_EQ(LoadLe32(record + 8), 0u);  // in use
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(record + 12)), "Unnamed 1");
  ASSERT_EQ(data.size(), static_cast<size_t>(kInventoryEntryBytes));
  EXPECT_EQ(static_cast<int32_t>(LoadLe32(data.data())), -5);
  EXPECT_EQ(LoadLe32(data.data() + 4), 70000u);
  EXPECT_EQ(LoadLe32(data.data() + 8), 12u);
  EXPECT_EQ(LoadLe16(data.data() + 12), 3u);
  EXPECT_EQ(LoadLe16(data.data() + 14), 1u);
  EXPECT_EQ(LoadLe32(data.data() + 16), (1u << kAttrSlot) | (1u << kAttrValue));
  EXPECT_EQ(data[20], 3);                               // the slot's byte
  EXPECT_EQ(LoadLe16(data.data() + 21), 0x0102u);       // 513: high byte first
  // Read back as it was written.
  auto store = Store("bytes", 0);
  TInventory* read = store->GetInventory(1);
  ASSERT_EQ(read->GetCount(), 1);
  EXPECT_EQ(read->Entry(0).y, 70000);
  EXPECT_EQ(GetAttribute(read->Entry(0).semantics, kAttrValue), 513);
  ReleaseInventory(read, 0);
}

TEST_F(Inventories, AnInventoryIsSharedAndGoesWithItsLastReference) {
  auto store = Store("shared", 0);
  const int id = Add(*store, {With({{kAttrKey, 4}})});
  TInventory* a = store->GetInventory(id);
  TInventory* b = store->GetInventory(id);
  EXPECT_EQ(a, b);
  EXPECT_EQ(store->GetReferences(id), 2);
  EXPECT_EQ(store->IsLoaded(id), 1);
  EXPECT_EQ(a->Release(0), 0);
  EXPECT_EQ(b->Release(0), 1);
  delete a;
  EXPECT_EQ(store->IsLoaded(id), 0);
  // Entries not written go with the last reference.
  TInventory* c = store->GetInventory(id);
  c->AddEntry(0, 0, 0, TObjectSemantics{}, -1, 0);
  ReleaseInventory(c, 0);
  TInventory* d = store->GetInventory(id);
  EXPECT_EQ(d->GetCount(), 1);
  EXPECT_EQ(d->FindEntryByAttr4(4), 0);
  EXPECT_EQ(d->FindEntryByAttr4(5), -1);
  ReleaseInventory(d, 0);
}

TEST_F(Inventories, AFreeRecordIsClaimedWithItsNameAndEntries) {
  auto store = Store("claims", 2);
  Add(*store, {});
  const int freed = Add(*store, {With({{kAttrKey, 9}})});
  Add(*store, {});
  ASSERT_EQ(store->Count(), 4);
  EXPECT_EQ(store->FindFreeRecord(), 4);
  store->FreeRecord(freed);
  EXPECT_EQ(store->FindFreeRecord(), freed);
  TInventory* claimed = store->GetInventory(store->Count());
  EXPECT_EQ(claimed->GetId(), freed);
  EXPECT_EQ(claimed->GetName(), "Unnamed 2");
  EXPECT_EQ(claimed->FindEntryByAttr4(9), 0);
  ReleaseInventory(claimed, 0);
  // The hint moved past it: the next one is new.
  EXPECT_EQ(store->FindFreeRecord(), 4);
  EXPECT_EQ(store->Count(), 4);
}

TEST_F(Inventories, NamesKeepFifteenCharacters) {
  {
    auto store = Store("names", 0);
    TInventory fifteen(1, store->GetFile(), "ABCDEFGHIJKLMNO", nullptr);
    fifteen.Write();
    TInventory sixteen(2, store->GetFile(), "ABCDEFGHIJKLMNOP", nullptr);
    sixteen.Write();
  }
  auto store = Store("names", 0);
  EXPECT_EQ(store->GetName(1), "ABCDEFGHIJKLMNO");
  EXPECT_EQ(store->GetName(2), "ABCDEFGHIJKLMNO");
  EXPECT_EQ(store->GetName(9), "");
  // A stored name without its closing zero stays within its 16 bytes.
  std::vector<uint8_t> index;
  ASSERT_TRUE(plat::ReadWholeFile("namesi.000", index));
  std::fill(index.begin() + kInventoryIndexBytes + 12, index.begin() + 2 * kInventoryIndexBytes, 'Z');
  EXPECT_EQ(DecodeInventoryRecord(index.data() + kInventoryIndexBytes).name, std::string(15, 'Z'));
}

TEST_F(Inventories, ContainersInsideContainersAndACycle) {
  auto carried = Store("carried", 0);
  auto containers = Store("containers", 1);
  gInventories[1] = containers.get();
  const int k = Add(*containers, {});
  const int bag = Add(*containers, {With({{kAttrInventory, k}})});
  const int chest = Add(*containers, {With({{kAttrInventory, bag}})});
  const int owner = Add(*carried, {With({{kAttrKey, 1}}), With({{kAttrInventory, chest}})});
  TInventory* held = carried->GetInventory(owner);
  EXPECT_EQ(held->Contains(k), 1);
  EXPECT_EQ(held->Contains(chest), 1);
  EXPECT_EQ(held->Contains(999), 0);
  for (int id : {k, bag, chest}) EXPECT_EQ(containers->IsLoaded(id), 0) << id;
  // Two containers holding each other: the search ends.
  TInventory* first = containers->GetInventory(containers->Count());
  const int a = first->GetId();
  TInventory* second = containers->GetInventory(containers->Count());
  const int b = second->GetId();
  first->AddEntry(0, 0, 0, With({{kAttrInventory, b}}), -1, 0);
  second->AddEntry(0, 0, 0, With({{kAttrInventory, a}}), -1, 0);
  ReleaseInventory(first, 1);
  ReleaseInventory(second, 1);
  TInventory* looped = containers->GetInventory(a);
  EXPECT_EQ(looped->Contains(999), 0);
  EXPECT_EQ(looped->Contains(b), 1);
  ReleaseInventory(looped, 0);
  ReleaseInventory(held, 0);
}

// Places in the window: pictures of type 0 are 10 x 10, type 1 30 x 10.
class Places : public Inventories {
 protected:
  void SetUp() override {
    Inventories::SetUp();
    store_ = Store("places", 0);
    store_->SetPictureSizes({{10, 10}, {30, 10}});
    inventory_ = store_->GetInventory(1);
  }
  void TearDown() override {
    ReleaseInventory(inventory_, 0);
    Inventories::TearDown();
  }
  void Put(int x, int y, int type) { inventory_->AddEntry(x, y, type, TObjectSemantics{}, -1, 0); }
  std::unique_ptr<TUniversalInventory> store_;
  TInventory* inventory_ = nullptr;
};

TEST_F(Places, FindFreePlaceTriesEachBandThenGoesBelow) {
  int x = -1, y = -1;
  EXPECT_EQ(inventory_->FindFreePlace(&x, &y, 0), 1);  // empty
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  // Two pictures in the first band leave room between them.
  Put(0, 0, 0);
  Put(40, 0, 0);
  EXPECT_EQ(inventory_->FindFreePlace(&x, &y, 0), 1);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 0);
  // A full band: the next band down, its rectangles above marking too.
  inventory_->RemoveEntry(1);
  Put(10, 0, 1);
  Put(40, 12, 0);
  EXPECT_EQ(inventory_->FindFreePlace(&x, &y, 0), -1);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 22);  // the first band top at or below the lowest bottom (22)
}

TEST_F(Places, EntriesFarOutsideTheWindowReachOnlyItsEdge) {
  // A damaged store's places: the search stays within its area and finds room at the top.
  Put(2147483000, 5, 1);
  Put(-50, 2147483000, 0);
  int x = -1, y = -1;
  EXPECT_EQ(inventory_->FindFreePlace(&x, &y, 0), 1);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

TEST_F(Places, ArrangeLaysOutRowsByArea) {
  Put(50, 50, 1);
  inventory_->Arrange();
  EXPECT_EQ(inventory_->Entry(0).x, 0);
  EXPECT_EQ(inventory_->Entry(0).y, 0);
  // Four of equal size w: rows of three, since x passes 3 w after the third.
  inventory_->RemoveEntry(0);
  for (int i = 0; i < 4; ++i) Put(99, 99, 0);
  inventory_->Arrange();
  const int expected[4][2] = {{0, 0}, {14, 0}, {28, 0}, {0, 14}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(inventory_->Entry(i).x, expected[i][0]) << i;
    EXPECT_EQ(inventory_->Entry(i).y, expected[i][1]) << i;
  }
  // Smallest first; equal areas keep their order.
  inventory_->RemoveEntry(3);
  inventory_->Entry(0).type = 1;
  inventory_->Arrange();
  EXPECT_EQ(inventory_->Entry(1).x, 0);
  EXPECT_EQ(inventory_->Entry(2).x, 14);
  EXPECT_EQ(inventory_->Entry(0).x, 28);
}

TEST_F(Inventories, DamagedStoresLoadWhatTheyHold) {
  {
    auto store = Store("damaged", 0);
    Add(*store, {With({{kAttrKey, 1}}), With({{kAttrKey, 2}}), With({{kAttrKey, 3}})});
    Add(*store, {With({{kAttrKey, 4}})});
    Add(*store, {With({{kAttrKey, 5}})});
  }
  std::vector<uint8_t> index;
  ASSERT_TRUE(plat::ReadWholeFile("damagedi.000", index));
  // Record 1 names four entries though three are stored; record 3's offset lies beyond the
  // data, so record 2 too would run past the end.
  StoreLe32(index.data() + kInventoryIndexBytes + 4, 4);
  StoreLe32(index.data() + 3 * kInventoryIndexBytes, 100000);
  ASSERT_TRUE(plat::WriteWholeFile("damagedi.000", index.data(), index.size()));
  // Record 1's second entry carries the object file's mark of a free record: no attributes
  // can be read from it, so it is left out.
  std::vector<uint8_t> data;
  ASSERT_TRUE(plat::ReadWholeFile("damagedb.000", data));
  const size_t second = LoadLe32(index.data() + kInventoryIndexBytes) + kInventoryEntryBytes;
  std::fill(data.begin() + static_cast<long>(second) + 16, data.begin() + static_cast<long>(second) + kInventoryEntryBytes, 0xFF);
  ASSERT_TRUE(plat::WriteWholeFile("damagedb.000", data.data(), data.size()));
  auto store = Store("damaged", 0);
  const struct {
    int id, entries;
  } cases[] = {{1, 2}, {2, 0}, {3, 0}};
  for (auto [id, entries] : cases) {
    TInventory* read = store->GetInventory(id);
    EXPECT_EQ(read->GetCount(), entries) << id;
    EXPECT_TRUE(Logged("Fixed corrupt inventory entry " + std::to_string(id) + "/0")) << id;
    ReleaseInventory(read, 0);
  }
}

TEST_F(Inventories, AnIndexOfPartRecordsIsFatal) {
  ASSERT_TRUE(testsupport::Put("partsi.000", std::string(30, '\0')));
  ASSERT_TRUE(testsupport::Put("partsb.000", ""));
  testsupport::CatchEnd catcher;
  EXPECT_EQ(testsupport::FatalText([&] { Store("parts", 0); }), "Something very wrong with the inventory (-3)");
}

}  // namespace
