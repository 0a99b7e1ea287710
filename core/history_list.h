// THistoryList: the scrolling history of the game's notices ("Game starts...", hits, uses).
#pragma once

#include <string>
#include <vector>

// Room for one formatted history line, its terminating zero included: longer lines are cut.
inline constexpr int kHistoryLineSize = 2048;

// Up to a maximum of lines, oldest first; a line added to a full list drops the oldest.
class THistoryList {
 public:
  THistoryList() = default;
  ~THistoryList();
  THistoryList(const THistoryList&) = delete;
  THistoryList& operator=(const THistoryList&) = delete;

  int GetCount() const { return static_cast<int>(lines_.size()); }
  int GetMaxLines() const { return maxLines_; }
  // Line i, 0 the oldest.
  const std::string& GetLine(int i) const { return lines_[static_cast<size_t>(i)]; }

 private:
  friend void HistoryPrint(THistoryList* list, const char* format, ...);
  friend void HistoryFree(THistoryList* list);

  int maxLines_ = 100;
  std::vector<std::string> lines_;
};

// The game's history, made at game start; null until then.
extern THistoryList* gHistory;

// Formats a line and appends it to the list.
void HistoryPrint(THistoryList* list, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Frees every line (the destructor's work).
void HistoryFree(THistoryList* list);

// Where HistoryDraw puts one line.
struct THistoryRow {
  int line;  // index into the list
  int y;
};
// The lines HistoryDraw shows, newest first: the newest at top + lineHeight x visibleLines,
// each older one a line height higher, while y stays below top and lines remain.
std::vector<THistoryRow> HistoryRows(const THistoryList* list, int top, int lineHeight, int visibleLines);
// Draws those lines as plain text at x.
void HistoryDraw(const THistoryList* list, int x, int top, int lineHeight, int visibleLines);
