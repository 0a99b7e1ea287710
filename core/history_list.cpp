// THistoryList: bounded history of formatted lines and its drawing.
#include "core/history_list.h"

#include <cstdarg>
#include <cstdio>
#include <new>

#include "core/message_box.h"
#include "render/debug_draw.h"

// Keeps a bounded list of formatted lines, dropping the oldest when full, and lays them out
// upwards from the newest for drawing. A null list is ignored throughout.
THistoryList* gHistory = nullptr;

THistoryList::~THistoryList() { HistoryFree(this); }

void HistoryPrint(THistoryList* list, const char* format, ...) {
  if (!list) return;
  char text[kHistoryLineSize];
  va_list args;
  va_start(args, format);
  if (std::vsnprintf(text, sizeof text, format, args) < 0) text[0] = '\0';
  va_end(args);
  std::string line;
  try {
    line = text;
  } catch (const std::bad_alloc&) {
    ErrorBox("Nem for history list string");
  }
  auto& lines = list->lines_;
  if (static_cast<int>(lines.size()) >= list->maxLines_) {
    // Erasing first leaves spare capacity, so the push_back after it needs no allocation and can
    // sit outside the try.
    lines.erase(lines.begin());
    lines.push_back(std::move(line));
    return;
  }
  try {
    lines.push_back(std::move(line));
  } catch (const std::bad_alloc&) {
    ErrorBox("Nem for history list");
  }
}

void HistoryFree(THistoryList* list) {
  if (!list) return;
  list->lines_.clear();
  list->lines_.shrink_to_fit();
}

std::vector<THistoryRow> HistoryRows(const THistoryList* list, int top, int lineHeight, int visibleLines) {
  std::vector<THistoryRow> rows;
  if (!list) return rows;
  // With top 10, line height 12 and 3 visible lines, y runs 46, 34, 22 and stops at 10, so at most
  // 3 rows result.
  long long y = top + static_cast<long long>(lineHeight) * visibleLines;
  for (int line = list->GetCount() - 1; line >= 0 && y > top; --line, y -= lineHeight) {
    rows.push_back({line, static_cast<int>(y)});
  }
  return rows;
}

void HistoryDraw(const THistoryList* list, int x, int top, int lineHeight, int visibleLines) {
  for (const THistoryRow& row : HistoryRows(list, top, lineHeight, visibleLines)) {
    // Going through "%s" keeps percent signs in a line from being read as format.
    DebugPrintAt(x, row.y, "%s", list->GetLine(row.line).c_str());
  }
}
