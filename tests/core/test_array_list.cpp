// TArrayList: capacity rules, the argument checks of each operation, zeroing, aliasing,
// file reads and writes, sorting and the pointer-list copy.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/array_list.h"

namespace {

// The list's elements as ints.
std::vector<int> Items(const TArrayList& list) {
  std::vector<int> items(static_cast<size_t>(list.GetCount()));
  // An empty list has a null GetData(), as CapacityFollowsTheCountUnlessKept checks, and memcpy
  // must not be given a null source even for zero bytes.
  if (!items.empty()) std::memcpy(items.data(), list.GetData(), items.size() * sizeof(int));
  return items;
}

// Inserts into an empty list and returns a copy of it, so each test that starts here also passes
// through the copy constructor. The pointer-list flag is unset, so the copy owns its elements and
// outlives the local list.
TArrayList Filled(std::vector<int> items, int keep = 0) {
  TArrayList list(0, sizeof(int), keep);
  list.Insert(0, items.data(), static_cast<int>(items.size()));
  return TArrayList(list);
}

TEST(ArrayList, NewElementsAreZeroed) {
  TArrayList list(4, sizeof(int), 0);
  EXPECT_EQ(Items(list), (std::vector<int>{0, 0, 0, 0}));
  int seven = 7;
  // SetItems repeats the one element at its pointer over the range, so a single int serves for a
  // count of 4.
  ASSERT_EQ(list.SetItems(0, &seven, 4), 1);
  // Shrunk and grown back inside a kept capacity, the returning elements are zero again.
  TArrayList kept(4, sizeof(int), 1);
  ASSERT_EQ(kept.SetItems(0, &seven, 4), 1);
  ASSERT_EQ(kept.SetCount(1), 1);
  // Elements 1 and 2 held 7 before the shrink and still lie inside the capacity of 4. Unless they
  // are cleared, the list would read {7, 7, 7}.
  ASSERT_EQ(kept.SetCount(3), 1);
  EXPECT_EQ(Items(kept), (std::vector<int>{7, 0, 0}));
  EXPECT_EQ(kept.GetCapacity(), 4);
}

TEST(ArrayList, CapacityFollowsTheCountUnlessKept) {
  const int five[] = {1, 2, 3, 4, 5};
  for (int keep : {0, 1}) {
    SCOPED_TRACE(keep ? "kept" : "exact");
    TArrayList list(0, sizeof(int), keep);
    EXPECT_EQ(list.GetData(), nullptr);
    ASSERT_EQ(list.Insert(0, five, 5), 1);
    EXPECT_EQ(list.GetCapacity(), 5);  // growth is exact either way
    ASSERT_EQ(list.Remove(1, 2), 1);
    EXPECT_EQ(Items(list), (std::vector<int>{1, 4, 5}));
    // Removing 2 and 3 leaves three elements: the exact list shrinks its block to 3, the kept one
    // stays at 5.
    EXPECT_EQ(list.GetCapacity(), keep ? 5 : 3);
    ASSERT_EQ(list.SetCount(2), 1);
    EXPECT_EQ(list.GetCapacity(), keep ? 5 : 2);
    // A count of zero gives the block up even when capacity is kept, so the pointer is null and
    // the capacity 0 in both runs.
    ASSERT_EQ(list.SetCount(0), 1);
    EXPECT_EQ(list.GetData(), nullptr);
    EXPECT_EQ(list.GetCapacity(), 0);
    ASSERT_EQ(list.SetCount(3), 1);
    EXPECT_EQ(Items(list), (std::vector<int>{0, 0, 0}));
  }
}

// Move takes destination, count and source: Move(1, 2, 0) copies elements 0 and 1 over 1 and 2,
// giving {1, 1, 2}. Move(2, 2, 0) would run past the end and returns 1 with nothing changed, while
// a source at the count, Move(0, 1, 3), returns 0.
TEST(ArrayList, ArgumentChecks) {
  const int two[] = {8, 9};
  struct Case {
    const char* what;
    int (*op)(TArrayList&, const int*);
    // A result of 1 does not prove a change: inserting nothing and SetCount(-1) both return 1 and
    // leave {1, 2, 3}.
    int result;
    std::vector<int> after;
  } cases[] = {
      {"insert appends at the count", [](TArrayList& l, const int* p) { return l.Insert(3, p, 2); }, 1, {1, 2, 3, 8, 9}},
      {"insert in the middle", [](TArrayList& l, const int* p) { return l.Insert(1, p, 2); }, 1, {1, 8, 9, 2, 3}},
      {"insert beyond the count", [](TArrayList& l, const int* p) { return l.Insert(4, p, 2); }, 0, {1, 2, 3}},
      {"insert negative count", [](TArrayList& l, const int* p) { return l.Insert(1, p, -1); }, 0, {1, 2, 3}},
      {"insert nothing", [](TArrayList& l, const int* p) { return l.Insert(1, p, 0); }, 1, {1, 2, 3}},
      {"remove past the end", [](TArrayList& l, const int*) { return l.Remove(1, 9); }, 1, {1}},
      {"remove at the count", [](TArrayList& l, const int*) { return l.Remove(3, 1); }, 0, {1, 2, 3}},
      {"remove negative", [](TArrayList& l, const int*) { return l.Remove(0, -1); }, 0, {1, 2, 3}},
      {"move up to the end", [](TArrayList& l, const int*) { return l.Move(1, 2, 0); }, 1, {1, 1, 2}},
      {"move down from the end", [](TArrayList& l, const int*) { return l.Move(0, 2, 1); }, 1, {2, 3, 3}},
      {"move past the end", [](TArrayList& l, const int*) { return l.Move(2, 2, 0); }, 1, {1, 2, 3}},
      {"move from outside", [](TArrayList& l, const int*) { return l.Move(0, 1, 3); }, 0, {1, 2, 3}},
      {"set items clipped", [](TArrayList& l, const int* p) { return l.SetItems(1, p, 9); }, 1, {1, 8, 8}},
      {"set items outside", [](TArrayList& l, const int* p) { return l.SetItems(3, p, 1); }, 0, {1, 2, 3}},
      {"set count negative", [](TArrayList& l, const int*) { return l.SetCount(-1); }, 1, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TArrayList list = Filled({1, 2, 3});
    EXPECT_EQ(c.op(list, two), c.result);
    EXPECT_EQ(Items(list), c.after);
  }
}

TEST(ArrayList, InsertFromItself) {
  TArrayList list = Filled({1, 2, 3});
  // The source lies in the list's own block, which has to grow from 3 to 5 elements and shift its
  // contents. The values 2 and 3 must be the ones from before the insert, whatever happens to the
  // old block.
  ASSERT_EQ(list.Insert(0, list.GetItem(1), 2), 1);
  EXPECT_EQ(Items(list), (std::vector<int>{2, 3, 1, 2, 3}));
  // Read before the call, because SetItems also overwrites element 4, its own source. The value is
  // 3, so five 3s are expected.
  int copy = *static_cast<int*>(list.GetItem(4));
  ASSERT_EQ(list.SetItems(0, list.GetItem(4), 5), 1);
  EXPECT_EQ(Items(list), std::vector<int>(5, copy));
}

TEST(ArrayList, ReadAndWriteBlocks) {
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  TArrayList source = Filled({10, 20, 30});
  // Elements 1 to 3 are asked for but the last index is 2. The refused write must not store a
  // part: the read below starts at the beginning of the file and expects 10 first.
  EXPECT_EQ(source.Write(file, 1, 3), 0);  // runs past the count
  EXPECT_EQ(source.Write(file, 3, 1), 0);
  ASSERT_EQ(source.Write(file, 0, 3), 1);
  // C requires a repositioning call between writing and reading one stream; this one also returns
  // to the first element.
  std::rewind(file);
  // A read beyond the count extends the list; the elements in between are zero.
  TArrayList list = Filled({1});
  // Three elements placed at index 2 take the count from 1 to 5, leaving index 1 as the zeroed
  // gap.
  ASSERT_EQ(list.Read(file, 2, 3), 1);
  EXPECT_EQ(Items(list), (std::vector<int>{1, 0, 10, 20, 30}));
  EXPECT_EQ(list.Read(file, 0, 1), 0);  // nothing left to read
  EXPECT_EQ(list.Read(file, -1, 1), 0);
  std::fclose(file);
}

TEST(ArrayList, SortsARange) {
  TArrayList list = Filled({5, 4, 3, 2, 1});
  // Elements 1 to 3 change from 4, 3, 2 to 2, 3, 4. The ends 5 and 1 stay put, which a sort of the
  // whole list would not allow. Subtraction is enough to compare values this small.
  list.Sort([](const void* a, const void* b) { return *static_cast<const int*>(a) - *static_cast<const int*>(b); },
            1, 3);
  EXPECT_EQ(Items(list), (std::vector<int>{5, 2, 3, 4, 1}));
}

TEST(ArrayList, PointerListCopyHoldsAddresses) {
  TArrayList source = Filled({1, 2, 3});
  source.SetPointerList(1);
  // With the flag set, the copy's elements are the addresses of the source's elements, so they are
  // usable only while the source keeps its block. The flag itself is not carried over.
  TArrayList copy(source);
  ASSERT_EQ(copy.GetCount(), 3);
  EXPECT_EQ(copy.GetElementSize(), static_cast<int>(sizeof(void*)));
  EXPECT_EQ(copy.GetPointerList(), 0);
  for (int i = 0; i < 3; ++i) {
    void* address = nullptr;
    std::memcpy(&address, copy.GetItem(i), sizeof address);
    EXPECT_EQ(address, source.GetItem(i));
  }
  // A plain copy has its own elements.
  source.SetPointerList(0);
  TArrayList plain(source);
  *static_cast<int*>(source.GetItem(0)) = 99;
  EXPECT_EQ(Items(plain), (std::vector<int>{1, 2, 3}));
}

}  // namespace
