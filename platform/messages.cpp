// The message queue of the main thread: posted and input messages in order, then quit,
// paint and timers; dispatch to window procedures and the default procedure.
#include "platform/messages.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/input.h"
#include "platform/internal.h"

namespace plat {
namespace {

struct Queued {
  Queued() = default;
  explicit Queued(const Message& m) : message(m) {}
  Message message;
  std::thread::id thread;  // of the message's window, taken when it was queued
  bool hasKeys = false;
  detail::KeySnapshot keys;
  bool applySize = false;  // a real-size change to apply when taken
};

struct PaintRequest {
  Window window;
  std::thread::id thread;
  bool erase;
  uint32_t generation;  // a new number at every invalidation
};

struct Timer {
  Window window;
  std::thread::id thread;
  uint32_t id;
  uint32_t period;
  uint32_t due;
  TimerProc procedure;
};

struct Queue {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Queued> posted;
  std::vector<PaintRequest> paints;
  std::vector<Timer> timers;
  bool quit = false;
  int quitCode = 0;
  uint32_t nextFreeTimer = 0x10000;
  uint32_t paintCounter = 0;
};

// Never destroyed: other threads may still post while the process ends.
Queue& TheQueue() {
  static Queue* queue = new Queue;
  return *queue;
}

// A loop that takes messages for any window takes those of its own thread's windows (and
// those for the program as a whole); a filter names one window, whatever its thread. The
// window's thread was noted when the entry was queued: the window may be gone by now.
bool Matches(Window filter, Window window, std::thread::id thread) {
  if (filter) return filter == window;
  return window == nullptr || thread == std::this_thread::get_id();
}

// The thread of a live window (none for a window that is not live, or no window).
std::thread::id ThreadOf(Window window) {
  if (!window) return {};
  std::lock_guard<std::mutex> guard(WindowLock());
  return IsLiveLocked(window) ? window->thread : std::thread::id{};
}

bool Due(const Timer& timer, uint32_t now) { return static_cast<int32_t>(now - timer.due) >= 0; }

// Finds the next message under the queue lock; with remove it is taken.
bool NextLocked(Queue& q, Message* out, Window filter, bool remove, Queued* taken) {
  for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
    if (!Matches(filter, it->message.window, it->thread)) continue;
    *out = it->message;
    if (remove) {
      *taken = *it;
      q.posted.erase(it);
    }
    return true;
  }
  if (q.quit && filter == nullptr) {
    *out = Message{nullptr, kMsgQuit, static_cast<WParam>(q.quitCode), 0, TimeMs()};
    if (remove) q.quit = false;
    return true;
  }
  for (auto it = q.paints.begin(); it != q.paints.end(); ++it) {
    if (!Matches(filter, it->window, it->thread)) continue;
    *out = Message{it->window, kMsgPaint, 0, 0, TimeMs()};
    return true;  // BeginPaint or the default procedure validates
  }
  uint32_t now = TimeMs();
  for (Timer& timer : q.timers) {
    if (!Matches(filter, timer.window, timer.thread) || !Due(timer, now)) continue;
    *out = Message{timer.window, kMsgTimer, timer.id,
                   reinterpret_cast<LParam>(timer.procedure), now};
    if (remove) timer.due = now + timer.period;
    return true;
  }
  return false;
}

// Milliseconds until the next timer is due (capped), for waits.
uint32_t UntilNextTimerLocked(Queue& q, uint32_t cap) {
  uint32_t now = TimeMs();
  uint32_t wait = cap;
  for (const Timer& timer : q.timers) {
    if (Due(timer, now)) return 0;
    wait = std::min(wait, timer.due - now);
  }
  return wait;
}

}  // namespace

// The window's paint request generation, or -1 when it needs no paint.
int64_t detail::PaintGeneration(Window window) {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> guard(q.mutex);
  for (const PaintRequest& request : q.paints)
    if (request.window == window) return request.generation;
  return -1;
}

bool detail::NeedsPaint(Window window) { return PaintGeneration(window) >= 0; }

namespace {

void Push(Queued entry, bool coalesceMove) {
  entry.thread = ThreadOf(entry.message.window);
  if (entry.message.window && entry.thread == std::thread::id{}) return;  // gone meanwhile
  Queue& q = TheQueue();
  {
    std::lock_guard<std::mutex> guard(q.mutex);
    if (coalesceMove && !q.posted.empty()) {
      Queued& last = q.posted.back();
      if (last.message.message == kMsgMouseMove && last.message.window == entry.message.window) {
        last = entry;
        return;
      }
    }
    q.posted.push_back(entry);
  }
  q.changed.notify_all();
}

void PushFront(Queued entry) {
  entry.thread = ThreadOf(entry.message.window);
  Queue& q = TheQueue();
  {
    std::lock_guard<std::mutex> guard(q.mutex);
    q.posted.push_front(entry);
  }
  q.changed.notify_all();
}

// What taking a message does besides handing it out.
void AfterTake(const Queued& taken) {
  if (taken.hasKeys) detail::SetMessageKeyState(taken.keys);
  if (taken.applySize) {
    detail::ApplyClientSize(taken.message.window,
                            {LowWord(taken.message.lParam), HighWord(taken.message.lParam)});
  }
}

}  // namespace

bool PostMessage(Window window, uint32_t message, WParam wParam, LParam lParam) {
  if (window) {
    std::lock_guard<std::mutex> guard(WindowLock());
    if (!IsLiveLocked(window)) return false;
  }
  Push(Queued{Message{window, message, wParam, lParam, TimeMs()}}, false);
  return true;
}

LResult SendMessage(Window window, uint32_t message, WParam wParam, LParam lParam) {
  if (!IsWindow(window)) return 0;
  return window->procedure(window, message, wParam, lParam);
}

namespace {

// Takes the first posted entry the filter would give when it is input for a window's menu
// (its bar, or its open dropdown): that input never reaches the window.
bool TakeMenuInputLocked(Queue& q, Window filter, Queued* taken) {
  for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
    if (!Matches(filter, it->message.window, it->thread)) continue;
    // Only input made by the backend, for a window of this thread that has a bar.
    if (!it->hasKeys || it->thread != std::this_thread::get_id() || it->message.window->barHeight.load() == 0 ||
        !detail::MenuWantsInput(it->message))
      return false;
    *taken = *it;
    q.posted.erase(it);
    return true;
  }
  return false;
}

}  // namespace

bool PeekMessage(Message* out, Window window, bool remove) {
  detail::ShowChangedSurfaces();
  Queue& q = TheQueue();
  for (;;) {
    Queued taken;
    bool found = false, forMenu;
    {
      std::lock_guard<std::mutex> guard(q.mutex);
      forMenu = TakeMenuInputLocked(q, window, &taken);
      if (!forMenu) found = NextLocked(q, out, window, remove, &taken);
    }
    if (forMenu) {
      AfterTake(taken);
      detail::MenuInput(taken.message);
      continue;
    }
    if (found && remove) AfterTake(taken);
    return found;
  }
}

namespace {

// Waits until a message for the filter can be taken, or the time-out (kInfinite: none)
// has passed; false on time-out.
bool WaitFor(Window filter, uint32_t timeoutMs) {
  detail::ShowChangedSurfaces();
  Queue& q = TheQueue();
  uint32_t start = TimeMs();
  std::unique_lock<std::mutex> lock(q.mutex);
  for (;;) {
    Message ignored;
    Queued none;
    if (NextLocked(q, &ignored, filter, false, &none)) return true;
    uint32_t waited = TimeMs() - start;
    if (timeoutMs != kInfinite && waited >= timeoutMs) return false;
    // Short slices, so timers and an injected clock are seen without a wake-up.
    uint32_t slice = UntilNextTimerLocked(q, 10);
    if (timeoutMs != kInfinite) slice = std::min(slice, timeoutMs - waited);
    q.changed.wait_for(lock, std::chrono::milliseconds(std::max<uint32_t>(slice, 1)));
  }
}

}  // namespace

bool WaitMessage(uint32_t timeoutMs) { return WaitFor(nullptr, timeoutMs); }

bool GetMessage(Message* out, Window window) {
  while (!PeekMessage(out, window, true)) WaitFor(window, kInfinite);
  return out->message != kMsgQuit;
}

void TranslateMessage(const Message& message) {
  if (message.message != kMsgKeyDown) return;
  char c = VirtualKeyToText(static_cast<int>(message.wParam), IsKeyDownAtMessage(kVkShift));
  if (c == 0 || IsKeyDownAtMessage(kVkControl)) return;
  // The character comes before anything posted later.
  PushFront(Queued{Message{message.window, kMsgChar, static_cast<unsigned char>(c), message.lParam, message.time}});
}

LResult DispatchMessage(const Message& message) {
  if (message.message == kMsgTimer && message.lParam != 0) {
    auto procedure = reinterpret_cast<TimerProc>(message.lParam);
    if (message.window && !IsWindow(message.window)) return 0;
    procedure(message.window, kMsgTimer, static_cast<uint32_t>(message.wParam), message.time);
    return 0;
  }
  if (!message.window || !IsWindow(message.window)) return 0;
  if (message.message != kMsgPaint) {
    return message.window->procedure(message.window, message.message, message.wParam,
                                     message.lParam);
  }
  // A procedure that neither begins painting nor calls the default procedure would get
  // the same paint message forever; the request ends with its dispatch unless the window
  // was invalidated again meanwhile.
  int64_t generation = detail::PaintGeneration(message.window);
  LResult result = message.window->procedure(message.window, message.message, message.wParam,
                                             message.lParam);
  if (generation >= 0 && detail::PaintGeneration(message.window) == generation) ValidateWindow(message.window);
  return result;
}

void PostQuitMessage(int exitCode) {
  Queue& q = TheQueue();
  {
    std::lock_guard<std::mutex> guard(q.mutex);
    q.quit = true;
    q.quitCode = exitCode;
  }
  q.changed.notify_all();
}

LResult DefaultWindowProc(Window window, uint32_t message, WParam, LParam) {
  switch (message) {
    case kMsgClose:
      DestroyWindow(window);
      return 0;
    case kMsgPaint:
      ValidateWindow(window);
      return 0;
    default:
      return 0;
  }
}

uint32_t SetTimer(Window window, uint32_t id, uint32_t periodMs, TimerProc procedure) {
  std::thread::id thread = ThreadOf(window);
  if (window && thread == std::thread::id{}) return 0;
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> guard(q.mutex);
  if (!window) id = q.nextFreeTimer++;
  if (id == 0) return 0;
  uint32_t due = TimeMs() + periodMs;
  for (Timer& timer : q.timers) {
    if (timer.window == window && timer.id == id) {
      timer = Timer{window, thread, id, periodMs, due, procedure};
      return id;
    }
  }
  q.timers.push_back(Timer{window, thread, id, periodMs, due, procedure});
  return id;
}

bool KillTimer(Window window, uint32_t id) {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> guard(q.mutex);
  auto it = std::find_if(q.timers.begin(), q.timers.end(),
                         [&](const Timer& t) { return t.window == window && t.id == id; });
  if (it == q.timers.end()) return false;
  q.timers.erase(it);
  // A timer message already taken may still be dispatched; none is made after this.
  return true;
}

void InvalidateWindow(Window window, bool erase) {
  std::thread::id thread = ThreadOf(window);
  if (thread == std::thread::id{}) return;
  Queue& q = TheQueue();
  {
    std::lock_guard<std::mutex> guard(q.mutex);
    for (PaintRequest& request : q.paints) {
      if (request.window == window) {
        request.erase = request.erase || erase;
        request.generation = ++q.paintCounter;
        return;
      }
    }
    q.paints.push_back({window, thread, erase, ++q.paintCounter});
  }
  q.changed.notify_all();
}

namespace detail {

// Takes the window's paint request; true when there was one, with its erase flag.
bool TakePaint(Window window, bool* erase) {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> guard(q.mutex);
  auto it = std::find_if(q.paints.begin(), q.paints.end(),
                         [&](const PaintRequest& r) { return r.window == window; });
  if (it == q.paints.end()) return false;
  *erase = it->erase;
  q.paints.erase(it);
  return true;
}

void PostInput(Window window, uint32_t message, WParam wParam, LParam lParam, bool coalesceMove) {
  Queued entry{Message{window, message, wParam, lParam, TimeMs()}};
  entry.hasKeys = true;
  entry.keys = TakeKeySnapshot();
  Push(entry, coalesceMove);
}

void PostFront(Window window, uint32_t message, WParam wParam, LParam lParam) {
  if (IsWindow(window)) PushFront(Queued{Message{window, message, wParam, lParam, TimeMs()}});
}

void PostSizeChange(Window window, Size size) {
  Queued entry{Message{window, kMsgSize, 0, MakeLParam(size.width, size.height), TimeMs()}};
  entry.applySize = true;
  Push(entry, false);
}

void PurgeWindow(Window window) {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> guard(q.mutex);
  std::erase_if(q.posted, [&](const Queued& e) { return e.message.window == window; });
  std::erase_if(q.paints, [&](const PaintRequest& r) { return r.window == window; });
  std::erase_if(q.timers, [&](const Timer& t) { return t.window == window; });
}

void ResetQueue() {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> guard(q.mutex);
  q.posted.clear();
  q.paints.clear();
  q.timers.clear();
  q.quit = false;
  q.quitCode = 0;
}

}  // namespace detail

void ValidateWindow(Window window) {
  bool erase;
  detail::TakePaint(window, &erase);
}

}  // namespace plat
