// The pieces under the dialogs: text broken into lines, label keys, an edit's horizontal
// scrolling and fit, a list's scroll bar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialogs/canvas.h"
#include "platform/dialogs/controls.h"
#include "platform/dialogs/font.h"

namespace {

using namespace plat;
using namespace plat::detail;

TEST(Wrapping, BreaksAtLineEndsThenBetweenWordsThenInsideWords) {
  // The limit is a pixel width, measured with the font so that "abcde" just fits. Spaces at a
  // break are dropped rather than carried to the next line, and "\r\n" counts as one line end, so
  // the "\n" after it leaves an empty line.
  int w = TextWidth("abcde");
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {""}},
      {"ab cd", {"ab cd"}},
      {"ab cd ef gh", {"ab cd", "ef gh"}},
      {"abcdefghij", {"abcde", "fghij"}},
      {"one\ntwo\r\n\nthree", {"one", "two", "", "three"}},
      {"ab\tcd", {"ab cd"}},
      {"ab      cd", {"ab", "cd"}},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapText(c.text, w), c.lines) << c.text;
  for (const std::string& line : WrapText("The graphic data does not match your pixelformat.", 60))
    EXPECT_LE(TextWidth(line), 60) << line;
}

TEST(Labels, MarkTheirKeyWithAnAmpersand) {
  EXPECT_EQ(LabelText("&Ok"), "Ok");
  EXPECT_EQ(LabelKey("&Ok"), 'O');
  // The key comes back in upper case whatever the label holds. A doubled ampersand stands for one
  // plain character and marks no key, which is reported as 0.
  EXPECT_EQ(LabelKey("Save &as"), 'A');
  EXPECT_EQ(LabelText("R&&D"), "R&D");
  EXPECT_EQ(LabelKey("R&&D"), 0);
  EXPECT_EQ(LabelKey("Clear"), 0);
  EXPECT_EQ(LabelWidth("&Ok"), TextWidth("Ok"));
}

Control NarrowEdit(uint32_t style) {
  Control edit;
  edit.kind = ControlKind::Edit;
  edit.style = style;
  edit.rect = {10, 10, 10 + 60, 30};
  return edit;
}

// Where the caret is drawn, from the left of the edit's text area.
int CaretOffset(const Control& e) { return TextWidth(std::string_view(e.text).substr(0, e.caret)) - e.scroll; }

TEST(Edits, ScrollSoTheCaretStaysInTheField) {
  Control e = NarrowEdit(kEditAutoScroll);
  int width = EditTextArea(e).Width();
  std::string typed = "a line much longer than the field";
  for (char c : typed) {
    // One character at a time, because the scroll has to follow every keystroke and not just be
    // right at the end.
    ASSERT_TRUE(EditType(e, std::string_view(&c, 1)));
    EXPECT_GE(CaretOffset(e), 0);
    EXPECT_LT(CaretOffset(e), width);
  }
  EXPECT_EQ(e.text, typed);
  EXPECT_GT(e.scroll, 0);
  EditMoveCaret(e, 0, false);
  EXPECT_EQ(e.scroll, 0);
  EditMoveCaret(e, e.text.size(), false);
  // At the end of the text, scroll is the text's width - width + 1: the last column of the area is
  // kept for the caret.
  EXPECT_EQ(CaretOffset(e), width - 1);
  // Erasing from the end brings the hidden start back rather than leave room on the right.
  while (EditErase(e, false)) EXPECT_LE(e.scroll, std::max(0, TextWidth(e.text) - width + 1));
  EXPECT_EQ(e.scroll, 0);
  // A click finds the character nearest to it.
  EditSetText(e, "abc");
  EXPECT_EQ(EditIndexAt(e, EditTextArea(e).left), 0u);
  EXPECT_EQ(EditIndexAt(e, EditTextArea(e).left + TextWidth("ab") + 1), 2u);
  EXPECT_EQ(EditIndexAt(e, 1000), 3u);
}

TEST(Edits, WithoutScrollingTakeOnlyWhatFitsAndAlwaysKeepTheLimit) {
  Control e = NarrowEdit(0);
  // Text that fits in part is taken in part and counts as success; once no more fits, the next
  // call returns false.
  EXPECT_TRUE(EditType(e, "a line much longer than the field"));
  EXPECT_LT(TextWidth(e.text), EditTextArea(e).Width());
  EXPECT_FALSE(EditType(e, "more"));
  EXPECT_EQ(e.scroll, 0);

  Control limited = NarrowEdit(kEditAutoScroll);
  limited.limit = 3;
  EXPECT_TRUE(EditType(limited, "abcdef"));
  EXPECT_EQ(limited.text, "abc");
  EditSelectAll(limited);
  EXPECT_TRUE(EditType(limited, "xyzw"));  // the selection makes room
  EXPECT_EQ(limited.text, "xyz");
}

TEST(Lists, ScrollBarAppearsWhenNeededAndItsThumbFollowsTheTop) {
  Control list;
  list.kind = ControlKind::ListBox;
  list.style = kListVerticalScroll;
  // The 4 is two pixels of border above and below, so exactly five rows fit. The same border on
  // the right gives the 198 = 200 - 2 used below.
  list.rect = {0, 0, 200, 4 + 5 * kListRowHeight};
  for (int i = 0; i < 5; ++i) list.items.push_back("line");
  EXPECT_EQ(ListVisibleRows(list), 5);
  EXPECT_FALSE(ListHasScrollBar(list));
  for (int i = 0; i < 15; ++i) list.items.push_back("more");
  ASSERT_TRUE(ListHasScrollBar(list));
  EXPECT_EQ(ListLineArea(list).right, 198 - kScrollBarWidth);
  Rect first = ListThumb(list);
  ListScrollTo(list, 100);
  // With 20 lines and 5 rows the last possible top is 20 - 5 = 15, so 100 is cut to that.
  EXPECT_EQ(list.top, 15);
  Rect last = ListThumb(list);
  EXPECT_GT(last.top, first.top);
  EXPECT_EQ(ListTopForThumb(list, last.top), 15);
  EXPECT_EQ(ListTopForThumb(list, first.top), 0);
  EXPECT_EQ(ListScrollPartAt(list, {190, 2}), ScrollPart::Up);
  EXPECT_EQ(ListScrollPartAt(list, {190, list.rect.bottom - 3}), ScrollPart::Down);
  // The list stands at its end now, so the middle of the thumb's first place lies on the bare
  // track above it, which means a page up.
  EXPECT_EQ(ListScrollPartAt(list, {190, (first.top + first.bottom) / 2}), ScrollPart::PageUp);
  EXPECT_EQ(ListScrollPartAt(list, {50, 30}), ScrollPart::None);
  EXPECT_EQ(ListLineAt(list, {50, 2 + kListRowHeight + 1}), 16);
  // Selecting a line brings it into view.
  EXPECT_TRUE(ListSelect(list, 2));
  EXPECT_EQ(list.top, 2);
  // The result tells whether the selection changed, so the same line again gives false. An index
  // past the end is cut to the last line, here 99 to 19.
  EXPECT_FALSE(ListSelect(list, 2));
  EXPECT_TRUE(ListSelect(list, 99));
  EXPECT_EQ(list.selection, 19);
}

}  // namespace
