// The controls of the layer's dialogs and boxes: editing a single-line edit, selecting and
// scrolling a list box, and drawing buttons, check boxes, edits, lists and static texts.
#include "platform/dialogs/controls.h"

#include <algorithm>

#include "platform/dialogs/font.h"

namespace plat::detail {
namespace {

Rect Inset(const Rect& r, int by) { return {r.left + by, r.top + by, r.right - by, r.bottom - by}; }

int TextTop(const Rect& r) { return r.top + (r.Height() - kFontLineHeight) / 2; }

size_t SelectionStart(const Control& e) { return std::min(e.caret, e.anchor); }
size_t SelectionEnd(const Control& e) { return std::max(e.caret, e.anchor); }

int CaretX(const Control& e, size_t index) {
  return EditTextArea(e).left - e.scroll + TextWidth(std::string_view(e.text).substr(0, index));
}

}  // namespace

// --- edits

Rect EditTextArea(const Control& edit) { return Inset(edit.rect, kFieldInset + kEditPadding); }

bool EditHasSelection(const Control& edit) { return edit.caret != edit.anchor; }

bool EditType(Control& edit, std::string_view characters) {
  size_t start = SelectionStart(edit), end = SelectionEnd(edit);
  std::string kept = edit.text.substr(0, start) + edit.text.substr(end);
  size_t room = kept.size() < edit.limit ? edit.limit - kept.size() : 0;
  std::string typed(characters.substr(0, std::min(room, characters.size())));
  if (!(edit.style & kEditAutoScroll)) {
    // Without scrolling the text must fit the field.
    int width = EditTextArea(edit).Width() - 1;
    while (!typed.empty() && TextWidth(kept.substr(0, start) + typed + kept.substr(start)) > width)
      typed.pop_back();
  }
  if (typed.empty() && start == end) return false;
  edit.text = kept.substr(0, start) + typed + kept.substr(start);
  edit.caret = edit.anchor = start + typed.size();
  EditShowCaret(edit);
  return true;
}

bool EditErase(Control& edit, bool forward) {
  if (!EditHasSelection(edit)) {
    if (forward && edit.caret < edit.text.size()) edit.anchor = edit.caret + 1;
    if (!forward && edit.caret > 0) edit.anchor = edit.caret - 1;
  }
  if (!EditHasSelection(edit)) return false;
  size_t start = SelectionStart(edit);
  edit.text.erase(start, SelectionEnd(edit) - start);
  edit.caret = edit.anchor = start;
  EditShowCaret(edit);
  return true;
}

void EditMoveCaret(Control& edit, size_t index, bool extend) {
  edit.caret = std::min(index, edit.text.size());
  if (!extend) edit.anchor = edit.caret;
  EditShowCaret(edit);
}

void EditSelectAll(Control& edit) {
  edit.anchor = 0;
  edit.caret = edit.text.size();
  EditShowCaret(edit);
}

size_t EditIndexAt(const Control& edit, int x) {
  int left = EditTextArea(edit).left - edit.scroll;
  int at = left;
  for (size_t i = 0; i < edit.text.size(); ++i) {
    int advance = GlyphAdvance(edit.text[i]);
    if (x < at + advance / 2) return i;
    at += advance;
  }
  return edit.text.size();
}

void EditShowCaret(Control& edit) {
  int width = EditTextArea(edit).Width();
  int caret = TextWidth(std::string_view(edit.text).substr(0, edit.caret));
  int whole = TextWidth(edit.text);
  // Going left the text scrolls a quarter of the field further, so some of it shows.
  if (caret < edit.scroll) edit.scroll = std::max(0, caret - std::max(width / 4, 1));
  if (caret - edit.scroll > width - 1) edit.scroll = caret - width + 1;
  // No empty room on the right while text is hidden on the left.
  edit.scroll = std::clamp(edit.scroll, 0, std::max(0, whole - width + 1));
}

void EditSetText(Control& edit, std::string_view text) {
  edit.text = std::string(text);
  edit.caret = edit.anchor = 0;
  edit.scroll = 0;
}

// --- list boxes

Rect ListInner(const Control& list) { return Inset(list.rect, kFieldInset); }

int ListVisibleRows(const Control& list) { return std::max(ListInner(list).Height() / kListRowHeight, 1); }

bool ListHasScrollBar(const Control& list) {
  return (list.style & kListVerticalScroll) && static_cast<int>(list.items.size()) > ListVisibleRows(list);
}

Rect ListLineArea(const Control& list) {
  Rect inner = ListInner(list);
  if (ListHasScrollBar(list)) inner.right -= kScrollBarWidth;
  return inner;
}

void ListScrollTo(Control& list, int top) {
  int most = std::max(static_cast<int>(list.items.size()) - ListVisibleRows(list), 0);
  list.top = std::clamp(top, 0, most);
}

void ListShowLine(Control& list, int index) {
  if (index < 0) return;
  int rows = ListVisibleRows(list);
  if (index < list.top) ListScrollTo(list, index);
  else if (index >= list.top + rows) ListScrollTo(list, index - rows + 1);
}

bool ListSelect(Control& list, int index) {
  int count = static_cast<int>(list.items.size());
  int chosen = count == 0 || index < 0 ? -1 : std::min(index, count - 1);
  ListShowLine(list, chosen);
  if (chosen == list.selection) return false;
  list.selection = chosen;
  return true;
}

int ListLineAt(const Control& list, Point p) {
  Rect area = ListLineArea(list);
  if (!area.Contains(p)) return -1;
  int index = list.top + (p.y - area.top) / kListRowHeight;
  return index < static_cast<int>(list.items.size()) ? index : -1;
}

namespace {

Rect ScrollBarArea(const Control& list) {
  Rect inner = ListInner(list);
  return {inner.right - kScrollBarWidth, inner.top, inner.right, inner.bottom};
}

// The track between the two arrow buttons.
Rect ScrollTrack(const Control& list) {
  Rect bar = ScrollBarArea(list);
  int arrow = std::min(kScrollBarWidth, bar.Height() / 2);
  return {bar.left, bar.top + arrow, bar.right, bar.bottom - arrow};
}

int ThumbLength(const Control& list) {
  int track = ScrollTrack(list).Height();
  int count = std::max(static_cast<int>(list.items.size()), 1);
  return std::min(track, std::max(8, track * ListVisibleRows(list) / count));
}

}  // namespace

Rect ListThumb(const Control& list) {
  Rect track = ScrollTrack(list);
  int length = ThumbLength(list);
  int most = std::max(static_cast<int>(list.items.size()) - ListVisibleRows(list), 1);
  int top = track.top + (track.Height() - length) * list.top / most;
  return {track.left, top, track.right, top + length};
}

int ListTopForThumb(const Control& list, int thumbTop) {
  Rect track = ScrollTrack(list);
  int room = std::max(track.Height() - ThumbLength(list), 1);
  int most = std::max(static_cast<int>(list.items.size()) - ListVisibleRows(list), 0);
  int offset = std::clamp(thumbTop - track.top, 0, room);
  return (offset * most + room / 2) / room;
}

ScrollPart ListScrollPartAt(const Control& list, Point p) {
  if (!ListHasScrollBar(list)) return ScrollPart::None;
  if (!ScrollBarArea(list).Contains(p)) return ScrollPart::None;
  Rect track = ScrollTrack(list);
  if (p.y < track.top) return ScrollPart::Up;
  if (p.y >= track.bottom) return ScrollPart::Down;
  Rect thumb = ListThumb(list);
  if (p.y < thumb.top) return ScrollPart::PageUp;
  if (p.y >= thumb.bottom) return ScrollPart::PageDown;
  return ScrollPart::Thumb;
}

// --- drawing

namespace {

void DrawArrow(Canvas& canvas, const Rect& button, bool up) {
  int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2;
  for (int row = 0; row < 4; ++row) {
    int y = up ? cy - 2 + row : cy + 1 - row;
    canvas.HorizontalLine(cx - row, cx + row + 1, y, colors::kText);
  }
}

void DrawButton(Canvas& canvas, const Control& b, bool focused, bool isDefault) {
  Rect r = b.rect;
  canvas.Fill(r, colors::kButton);
  if (isDefault) {
    canvas.Outline(r, colors::kText);
    r = Inset(r, 1);
  }
  if (b.pressed) {
    canvas.Outline(r, colors::kShadow);
  } else {
    canvas.Raised(r);
  }
  int shift = b.pressed ? 1 : 0;
  int x = r.left + (r.Width() - LabelWidth(b.text)) / 2 + shift;
  Rect clip = Inset(r, 2);
  canvas.Label(x, TextTop(r) + shift, b.text, colors::kText, clip);
  if (focused) canvas.FocusMark(Inset(r, 3));
}

void DrawTick(Canvas& canvas, const Rect& box) {
  // A tick from the left middle down to the bottom third and up to the top right, 2 pixels thick.
  int x = box.left + 3, y = box.top + 6;
  for (int i = 0; i < 3; ++i, ++x, ++y) canvas.Fill({x, y, x + 1, y + 3}, colors::kText);
  for (int i = 0; i < 4; ++i, ++x, --y) canvas.Fill({x, y - 2, x + 1, y + 1}, colors::kText);
}

void DrawCheckBox(Canvas& canvas, const Control& c, bool focused) {
  canvas.Fill(c.rect, colors::kFace);
  int top = c.rect.top + (c.rect.Height() - kCheckSize) / 2;
  Rect box{c.rect.left, top, c.rect.left + kCheckSize, top + kCheckSize};
  canvas.Fill(box, c.pressed ? colors::kFace : colors::kField);
  canvas.Sunken(box);
  if (c.checked) DrawTick(canvas, box);
  int x = box.right + 4;
  canvas.Label(x, TextTop(c.rect), c.text, colors::kText, c.rect);
  if (focused) {
    Rect mark{x - 2, TextTop(c.rect), std::min(x + LabelWidth(c.text) + 2, c.rect.right),
              TextTop(c.rect) + kFontLineHeight};
    canvas.FocusMark(mark);
  }
}

void DrawEdit(Canvas& canvas, const Control& e, bool focused) {
  canvas.Fill(e.rect, colors::kField);
  canvas.Sunken(e.rect);
  Rect area = EditTextArea(e);
  int y = TextTop(area);
  int x = area.left - e.scroll;
  if (focused && EditHasSelection(e)) {
    size_t start = SelectionStart(e), end = SelectionEnd(e);
    int x0 = CaretX(e, start), x1 = CaretX(e, end);
    Rect band{std::max(x0, area.left), y, std::min(x1, area.right), y + kFontLineHeight};
    canvas.Text(x, y, e.text, colors::kText, area);
    canvas.Fill(band, colors::kSelection);
    canvas.Text(x0, y, std::string_view(e.text).substr(start, end - start), colors::kSelectionText, band);
  } else {
    canvas.Text(x, y, e.text, colors::kText, area);
  }
  if (focused) {
    int cx = CaretX(e, e.caret);
    if (cx >= area.left - 1 && cx < area.right) canvas.VerticalLine(std::max(cx, area.left), y, y + kFontLineHeight, colors::kText);
  }
}

void DrawScrollBar(Canvas& canvas, const Control& list) {
  Rect bar = ScrollBarArea(list);
  Rect track = ScrollTrack(list);
  canvas.Fill(bar, colors::kTrack);
  Rect up{bar.left, bar.top, bar.right, track.top};
  Rect down{bar.left, track.bottom, bar.right, bar.bottom};
  for (const Rect& b : {up, down}) {
    canvas.Fill(b, colors::kButton);
    canvas.Raised(b);
  }
  DrawArrow(canvas, up, true);
  DrawArrow(canvas, down, false);
  Rect thumb = ListThumb(list);
  canvas.Fill(thumb, colors::kButton);
  canvas.Raised(thumb);
}

void DrawList(Canvas& canvas, const Control& l, bool focused) {
  canvas.Fill(l.rect, colors::kField);
  canvas.Sunken(l.rect);
  Rect area = ListLineArea(l);
  int rows = ListVisibleRows(l);
  auto rowRect = [&](int row) {
    return Rect{area.left, area.top + row * kListRowHeight, area.right, area.top + (row + 1) * kListRowHeight};
  };
  for (int row = 0; row <= rows; ++row) {
    int index = l.top + row;
    if (index >= static_cast<int>(l.items.size())) break;
    Rect line = rowRect(row);
    Rect clipped = Intersect(line, area);
    uint32_t ink = colors::kText;
    if (index == l.selection) {
      canvas.Fill(clipped, focused ? colors::kSelection : colors::kSelectionInactive);
      if (focused) ink = colors::kSelectionText;
    }
    canvas.Text(line.left + 2, line.top + 1, l.items[index], ink, clipped);
  }
  if (focused) {
    int row = l.selection >= l.top && l.selection < l.top + rows ? l.selection - l.top : 0;
    Rect mark = rowRect(row);
    if (mark.bottom <= area.bottom) canvas.FocusMark(mark);
  }
  if (ListHasScrollBar(l)) DrawScrollBar(canvas, l);
}

void DrawStatic(Canvas& canvas, const Control& s) {
  canvas.Fill(s.rect, colors::kFace);
  bool prefix = !(s.style & kStaticNoPrefix);
  std::vector<std::string> lines = WrapText(s.text, s.rect.Width());
  int y = s.rect.top;
  for (const std::string& line : lines) {
    if (y >= s.rect.bottom) break;
    if (prefix)
      canvas.Label(s.rect.left, y, line, colors::kText, s.rect);
    else
      canvas.Text(s.rect.left, y, line, colors::kText, s.rect);
    y += kFontLineHeight;
  }
}

}  // namespace

void DrawControl(Canvas& canvas, const Control& control, bool focused, bool isDefault) {
  switch (control.kind) {
    case ControlKind::PushButton:
    case ControlKind::DefaultButton:
      DrawButton(canvas, control, focused, isDefault);
      break;
    case ControlKind::CheckBox:
      DrawCheckBox(canvas, control, focused);
      break;
    case ControlKind::Edit:
      DrawEdit(canvas, control, focused);
      break;
    case ControlKind::ListBox:
      DrawList(canvas, control, focused);
      break;
    case ControlKind::Static:
      DrawStatic(canvas, control);
      break;
  }
}

}  // namespace plat::detail
