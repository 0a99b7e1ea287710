// Drawing of the layer's boxes and dialogs: fills, frames, bevels, focus marks, labels and
// the breaking of text into lines.
#include "platform/dialogs/canvas.h"

#include <algorithm>
#include <cctype>

#include "platform/dialogs/font.h"

namespace plat {

void Canvas::Fill(const Rect& area, uint32_t color) {
  Rect r = Intersect(area, {0, 0, view_.width, view_.height});
  if (r.Empty()) return;
  for (int y = r.top; y < r.bottom; ++y) {
    uint32_t* row = view_.pixels + static_cast<size_t>(y) * view_.pitch;
    std::fill(row + r.left, row + r.right, color);
  }
}

void Canvas::HorizontalLine(int x0, int x1, int y, uint32_t color) { Fill({x0, y, x1, y + 1}, color); }

void Canvas::VerticalLine(int x, int y0, int y1, uint32_t color) { Fill({x, y0, x + 1, y1}, color); }

void Canvas::Dot(int x, int y, uint32_t color) {
  if (x >= 0 && y >= 0 && x < view_.width && y < view_.height)
    view_.pixels[static_cast<size_t>(y) * view_.pitch + x] = color;
}

void Canvas::Outline(const Rect& a, uint32_t color) {
  HorizontalLine(a.left, a.right, a.top, color);
  HorizontalLine(a.left, a.right, a.bottom - 1, color);
  VerticalLine(a.left, a.top, a.bottom, color);
  VerticalLine(a.right - 1, a.top, a.bottom, color);
}

void Canvas::Raised(const Rect& a) {
  HorizontalLine(a.left, a.right, a.bottom - 1, colors::kDarkShadow);
  VerticalLine(a.right - 1, a.top, a.bottom, colors::kDarkShadow);
  HorizontalLine(a.left, a.right - 1, a.top, colors::kLight);
  VerticalLine(a.left, a.top, a.bottom - 1, colors::kLight);
  HorizontalLine(a.left + 1, a.right - 1, a.bottom - 2, colors::kShadow);
  VerticalLine(a.right - 2, a.top + 1, a.bottom - 1, colors::kShadow);
}

void Canvas::Sunken(const Rect& a) {
  HorizontalLine(a.left, a.right, a.top, colors::kShadow);
  VerticalLine(a.left, a.top, a.bottom, colors::kShadow);
  HorizontalLine(a.left, a.right, a.bottom - 1, colors::kLight);
  VerticalLine(a.right - 1, a.top, a.bottom, colors::kLight);
  HorizontalLine(a.left + 1, a.right - 1, a.top + 1, colors::kDarkShadow);
  VerticalLine(a.left + 1, a.top + 1, a.bottom - 1, colors::kDarkShadow);
}

void Canvas::FocusMark(const Rect& a) {
  for (int x = a.left; x < a.right; x += 2) {
    Dot(x, a.top, colors::kText);
    Dot(x, a.bottom - 1, colors::kText);
  }
  for (int y = a.top; y < a.bottom; y += 2) {
    Dot(a.left, y, colors::kText);
    Dot(a.right - 1, y, colors::kText);
  }
}

int Canvas::Text(int x, int y, std::string_view text, uint32_t color, const Rect& clip) {
  PixelBuffer buffer{view_.pixels, view_.width, view_.height, view_.pitch * 4, BufferFormat::Xrgb8888};
  return DrawText(buffer, clip, x, y, text, color);
}

void Canvas::Label(int x, int y, std::string_view label, uint32_t color, const Rect& clip) {
  for (size_t i = 0; i < label.size(); ++i) {
    char c = label[i];
    bool underline = false;
    if (c == '&' && i + 1 < label.size()) {
      c = label[++i];
      underline = c != '&';
    }
    int next = Text(x, y, std::string_view(&c, 1), color, clip);
    if (underline) Fill(Intersect({x, y + kFontAscent + 1, next - 1, y + kFontAscent + 2}, clip), color);
    x = next;
  }
}

std::string LabelText(std::string_view label) {
  std::string shown;
  for (size_t i = 0; i < label.size(); ++i) {
    if (label[i] == '&' && i + 1 < label.size()) ++i;
    shown += label[i];
  }
  return shown;
}

char LabelKey(std::string_view label) {
  for (size_t i = 0; i + 1 < label.size(); ++i) {
    if (label[i] != '&') continue;
    if (label[i + 1] != '&') return static_cast<char>(std::toupper(static_cast<unsigned char>(label[i + 1])));
    ++i;
  }
  return 0;
}

int LabelWidth(std::string_view label) { return TextWidth(LabelText(label)); }

namespace {

// Breaks one paragraph (no line breaks in it) into lines.
void WrapParagraph(const std::string& text, int width, std::vector<std::string>* lines) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = start;       // the longest piece that fits
    size_t lastSpace = std::string::npos;
    int used = 0;
    while (end < text.size()) {
      int advance = GlyphAdvance(text[end]);
      if (used + advance > width && end > start) break;
      if (text[end] == ' ') lastSpace = end;
      used += advance;
      ++end;
    }
    bool atSpace = end < text.size() && text[end] == ' ';
    if (end < text.size() && !atSpace && lastSpace != std::string::npos && lastSpace > start) end = lastSpace;
    std::string line = text.substr(start, end - start);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines->push_back(line);
    start = end;
    while (start < text.size() && text[start] == ' ') ++start;
  }
}

}  // namespace

std::vector<std::string> WrapText(std::string_view text, int width) {
  std::vector<std::string> lines;
  std::string paragraph;
  auto flush = [&] {
    if (paragraph.empty())
      lines.emplace_back();
    else
      WrapParagraph(paragraph, std::max(width, 1), &lines);
    paragraph.clear();
  };
  for (char c : text) {
    if (c == '\n') {
      flush();
    } else if (c != '\r') {
      paragraph += c == '\t' ? ' ' : c;
    }
  }
  if (!paragraph.empty() || lines.empty()) flush();
  return lines;
}

}  // namespace plat
