// THistoryList: the bounded history and where its lines are drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/history_list.h"

namespace {

// The tests print lines into a fresh list and read them back by index, where 0 is the oldest line
// kept.
TEST(HistoryList, FullListDropsTheOldestLine) {
  THistoryList list;
  for (int n = 1; n <= 101; ++n) HistoryPrint(&list, "line %d", n);
  ASSERT_EQ(list.GetCount(), 100);
  EXPECT_EQ(list.GetLine(0), "line 2");
  EXPECT_EQ(list.GetLine(99), "line 101");
  HistoryFree(&list);
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(HistoryList, LongLinesAreCut) {
  THistoryList list;
  HistoryPrint(&list, "%s", std::string(3000, 'h').c_str());
  EXPECT_EQ(list.GetLine(0), std::string(kHistoryLineSize - 1, 'h'));
}

// Row k from the newest has y = top + height * (visible - k): with 100, 10 and 3 that gives 130,
// 120, 110. Fewer stored lines leave the upper rows empty.
struct RowCase {
  int stored;
  int visible;
  std::vector<THistoryRow> rows;  // line index and y, newest first
};

TEST(HistoryList, DrawsTheNewestLinesLowest) {
  const int top = 100;
  const int height = 10;
  const RowCase cases[] = {
      {5, 3, {{4, 130}, {3, 120}, {2, 110}}},
      {2, 3, {{1, 130}, {0, 120}}},
      {0, 3, {}},
      {5, 0, {}},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored) + " lines, " + std::to_string(c.visible) + " visible");
    THistoryList list;
    for (int n = 0; n < c.stored; ++n) HistoryPrint(&list, "%d", n);
    std::vector<THistoryRow> rows = HistoryRows(&list, top, height, c.visible);
    // Stops the test on a mismatch, so the loop below cannot index past c.rows.
    ASSERT_EQ(rows.size(), c.rows.size());
    for (size_t k = 0; k < rows.size(); ++k) {
      EXPECT_EQ(rows[k].line, c.rows[k].line);
      EXPECT_EQ(rows[k].y, c.rows[k].y);
    }
    // Nothing is compared here; the call only has to return, also for an empty list or no visible
    // rows.
    HistoryDraw(&list, 0, top, height, c.visible);
  }
}

}  // namespace
