// Keyboard and mouse input: the key table kept fresh by the backend, the state at message
// time, key and mouse messages made from backend events, double clicks and pointer mapping.
#include "platform/input.h"

#include <atomic>
#include <cstdlib>

#include "platform/clock.h"
#include "platform/internal.h"

namespace plat {
namespace {

struct InputState {
  std::atomic<uint8_t> down[kVkCount] = {};
  std::mutex messageMutex;
  detail::KeySnapshot atMessage;

  // The pointer: the window it was last seen over and where, in real pixels.
  std::mutex pointerMutex;
  Window pointerWindow = nullptr;
  Point pointerReal{};
  Point pointerDesktop{};
  bool pointerSeen = false;

  // The last left press, for double clicks.
  Window lastPressWindow = nullptr;
  uint32_t lastPressTime = 0;
  Point lastPressAt{};
  bool lastPressValid = false;
};

InputState& State() {
  static InputState* state = new InputState;
  return *state;
}

bool Down(int vk) { return vk >= 0 && vk < kVkCount && State().down[vk].load() != 0; }

void SetDown(int vk, bool down) {
  if (vk > 0 && vk < kVkCount) State().down[vk] = down ? 1 : 0;
}

// The modifier keys that come in left and right pairs, with the code common to both.
struct KeyPair {
  int common, left, right;
};
constexpr KeyPair kPairs[] = {{kVkShift, kVkLShift, kVkRShift},
                              {kVkControl, kVkLControl, kVkRControl},
                              {kVkMenu, kVkLMenu, kVkRMenu}};

const KeyPair* PairOf(int vk) {
  for (const KeyPair& pair : kPairs)
    if (vk == pair.common || vk == pair.left || vk == pair.right) return &pair;
  return nullptr;
}

// Keeps the pair keys and their common code in step; the common code alone stands for the left key.
void SetKey(int vk, bool down) {
  const KeyPair* pair = PairOf(vk);
  if (!pair) {
    SetDown(vk, down);
    return;
  }
  SetDown(vk == pair->common ? pair->left : vk, down);
  SetDown(pair->common, Down(pair->left) || Down(pair->right));
}

// Key messages carry the common code of a pair, as the game expects.
int MessageKey(int vk) {
  const KeyPair* pair = PairOf(vk);
  return pair ? pair->common : vk;
}

WParam MouseFlags() {
  WParam flags = 0;
  if (Down(kVkLButton)) flags |= kMkLButton;
  if (Down(kVkRButton)) flags |= kMkRButton;
  if (Down(kVkMButton)) flags |= kMkMButton;
  if (Down(kVkShift)) flags |= kMkShift;
  if (Down(kVkControl)) flags |= kMkControl;
  return flags;
}

// The window's client point for a real point, and whether the window takes input now.
bool ClientPoint(Window window, Point real, Point* client, bool* enabled, uint32_t* classStyle) {
  std::lock_guard<std::mutex> guard(WindowLock());
  if (!IsLiveLocked(window)) return false;
  *client = AreaToPicture(real, PictureSizeLocked(window), window->real);
  client->y -= window->barHeight.load();  // the menu bar's rows lie above the client
  *enabled = window->enabled.load();
  *classStyle = window->classStyle;
  return true;
}

// Top-level key routing: the focus window when it is owned by (or is) the event's window.
Window KeyTarget(Window window) {
  Window focus = FocusWindow();
  if (focus == window) return window;
  std::lock_guard<std::mutex> guard(WindowLock());
  for (Window w = focus; IsLiveLocked(w); w = w->owner)
    if (w == window) return focus;
  return window;
}

bool TakesInput(Window window) {
  std::lock_guard<std::mutex> guard(WindowLock());
  return IsLiveLocked(window) && window->enabled.load();
}

void NotePointer(Window window, Point real) {
  InputState& s = State();
  Point origin = ClientOrigin(window);
  std::lock_guard<std::mutex> guard(s.pointerMutex);
  s.pointerWindow = window;
  s.pointerReal = real;
  s.pointerDesktop = {origin.x + real.x, origin.y + real.y};
  s.pointerSeen = true;
}

bool IsDoubleClick(Window window, uint32_t classStyle, Point real) {
  InputState& s = State();
  uint32_t now = TimeMs();
  bool twice = (classStyle & kClassDoubleClicks) && s.lastPressValid && s.lastPressWindow == window &&
               now - s.lastPressTime <= kDoubleClickMs &&
               std::abs(real.x - s.lastPressAt.x) <= kDoubleClickDistance &&
               std::abs(real.y - s.lastPressAt.y) <= kDoubleClickDistance;
  // A third press starts over, so it is a plain press again.
  s.lastPressValid = !twice;
  s.lastPressWindow = window;
  s.lastPressTime = now;
  s.lastPressAt = real;
  return twice;
}

}  // namespace

bool IsKeyDown(int vk) { return Down(vk); }

bool IsKeyDownAtMessage(int vk) {
  if (vk < 0 || vk >= kVkCount) return false;
  InputState& s = State();
  std::lock_guard<std::mutex> guard(s.messageMutex);
  return (s.atMessage.down[vk / 8] >> (vk % 8)) & 1;
}

char VirtualKeyToChar(int vk) {
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9') || vk == kVkSpace) return static_cast<char>(vk);
  if (vk >= kVkNumpad0 && vk <= kVkNumpad9) return static_cast<char>('0' + vk - kVkNumpad0);
  switch (vk) {
    case kVkMultiply: return '*';
    case kVkAdd: return '+';
    case kVkSubtract: return '-';
    case kVkDecimal: return '.';
    case kVkDivide: return '/';
    case kVkOem1: return ';';
    case kVkOemPlus: return '=';
    case kVkOemComma: return ',';
    case kVkOemMinus: return '-';
    case kVkOemPeriod: return '.';
    case kVkOem2: return '/';
    case kVkOem3: return '`';
    case kVkOem4: return '[';
    case kVkOem5: return '\\';
    case kVkOem6: return ']';
    case kVkOem7: return '\'';
    default: return 0;
  }
}

char VirtualKeyToText(int vk, bool shift) {
  if (vk == kVkReturn) return '\r';
  if (vk == kVkBack) return '\b';
  if (vk == kVkTab) return '\t';
  if (vk == kVkEscape) return 27;
  char plain = VirtualKeyToChar(vk);
  if (plain >= 'A' && plain <= 'Z') return shift ? plain : static_cast<char>(plain - 'A' + 'a');
  if (!shift || (vk >= kVkNumpad0 && vk <= kVkDivide)) return plain;
  static const char kDigits[] = ")!@#$%^&*(";
  if (plain >= '0' && plain <= '9') return kDigits[plain - '0'];
  switch (plain) {
    case ';': return ':';
    case '=': return '+';
    case ',': return '<';
    case '-': return '_';
    case '.': return '>';
    case '/': return '?';
    case '`': return '~';
    case '[': return '{';
    case '\\': return '|';
    case ']': return '}';
    case '\'': return '"';
    default: return plain;
  }
}

bool CursorClientPosition(Window window, Point* out) {
  InputState& s = State();
  Window over;
  Point real, desktop;
  {
    std::lock_guard<std::mutex> guard(s.pointerMutex);
    if (!s.pointerSeen) return false;
    over = s.pointerWindow;
    real = s.pointerReal;
    desktop = s.pointerDesktop;
  }
  std::lock_guard<std::mutex> guard(WindowLock());
  if (!IsLiveLocked(window)) return false;
  // Over another window the desktop position stands in.
  if (over != window) real = {desktop.x - window->origin.x, desktop.y - window->origin.y};
  *out = AreaToPicture(real, PictureSizeLocked(window), window->real);
  out->y -= window->barHeight.load();
  return true;
}

namespace events {

void Key(Window window, int vk, bool down, bool repeat) {
  if (vk <= 0 || vk >= kVkCount) return;
  bool wasDown = Down(vk);
  SetKey(vk, down);
  Window target = KeyTarget(window);
  if (!TakesInput(target)) return;
  LParam lParam = 1;
  if (!down) lParam |= kKeyWasDown | kKeyReleased;
  else if (repeat || wasDown) lParam |= kKeyWasDown;
  detail::PostInput(target, down ? kMsgKeyDown : kMsgKeyUp, static_cast<WParam>(MessageKey(vk)), lParam,
                    false);
}

void MouseMove(Window window, Point real) {
  NotePointer(window, real);
  Point client;
  bool enabled;
  uint32_t classStyle;
  if (!ClientPoint(window, real, &client, &enabled, &classStyle) || !enabled) return;
  detail::PostInput(window, kMsgMouseMove, MouseFlags(), MakeLParam(client.x, client.y), true);
}

void MouseButton(Window window, Button button, bool down, Point real) {
  NotePointer(window, real);
  int vk = button == Button::Left ? kVkLButton : button == Button::Right ? kVkRButton : kVkMButton;
  SetKey(vk, down);
  Point client;
  bool enabled;
  uint32_t classStyle;
  if (!ClientPoint(window, real, &client, &enabled, &classStyle) || !enabled) return;
  uint32_t message;
  switch (button) {
    case Button::Left:
      message = !down ? kMsgLButtonUp
                : IsDoubleClick(window, classStyle, real) ? kMsgLButtonDblClk
                                                          : kMsgLButtonDown;
      break;
    case Button::Right:
      message = down ? kMsgRButtonDown : kMsgRButtonUp;
      break;
    default:
      message = down ? kMsgMButtonDown : kMsgMButtonUp;
  }
  detail::PostInput(window, message, MouseFlags(), MakeLParam(client.x, client.y), false);
}

void CloseRequest(Window window) { PostMessage(window, kMsgClose, 0, 0); }

void Expose(Window window) { InvalidateWindow(window, false); }

void RealSize(Window window, Size size) {
  bool follows;
  Size client;
  {
    std::lock_guard<std::mutex> guard(WindowLock());
    if (!IsLiveLocked(window) || size.width <= 0 || size.height <= 0) return;
    follows = (window->style & kStyleScaled) == 0 && !window->displayBound;
    if (!follows) window->real = size;
    // The client of a window that follows is what its menu bar leaves.
    client = detail::ClientForReal(window, size);
    // A size the client already has (the layer asked for it) needs no message.
    if (follows && client.width == window->client.width && client.height == window->client.height) return;
  }
  // A window that follows its real size changes its logical size on the main thread.
  if (follows && client.height > 0) detail::PostSizeChange(window, client);
}

void Origin(Window window, Point origin) {
  std::lock_guard<std::mutex> guard(WindowLock());
  if (IsLiveLocked(window)) window->origin = origin;
}

void Focus(Window window, bool gained) {
  if (!gained) {
    ReleaseAllKeys();
    return;
  }
  // The keyboard came to this window: it takes the focus unless a window it owns has it.
  if (KeyTarget(window) != FocusWindow()) detail::MoveFocus(window);
}

void ReleaseAllKeys() {
  for (int vk = 1; vk < kVkCount; ++vk) SetDown(vk, false);
}

}  // namespace events

namespace detail {

KeySnapshot TakeKeySnapshot() {
  KeySnapshot snapshot;
  for (int vk = 0; vk < kVkCount; ++vk)
    if (Down(vk)) snapshot.down[vk / 8] |= static_cast<uint8_t>(1u << (vk % 8));
  return snapshot;
}

void SetMessageKeyState(const KeySnapshot& snapshot) {
  InputState& s = State();
  std::lock_guard<std::mutex> guard(s.messageMutex);
  s.atMessage = snapshot;
}

void ResetInput() {
  events::ReleaseAllKeys();
  InputState& s = State();
  {
    std::lock_guard<std::mutex> guard(s.messageMutex);
    s.atMessage = KeySnapshot{};
  }
  std::lock_guard<std::mutex> guard(s.pointerMutex);
  s.pointerSeen = false;
  s.pointerWindow = nullptr;
  s.lastPressValid = false;
}

}  // namespace detail

}  // namespace plat
