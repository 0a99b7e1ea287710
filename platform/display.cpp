// The display in place of DirectDraw: set-up steps, 16-bit surfaces with lock, blit and
// flip, primaries that hand their picture to a window, and the faults tests inject.
#include "platform/display.h"

#include <algorithm>
#include <cstring>

#include "platform/internal.h"
#include "platform/system.h"

namespace plat {
namespace {

// Emulates a display on plain memory. A Display is created, bound to a window by
// SetCooperativeLevel, optionally given a mode, and then makes surfaces; a primary shares the
// window's frame slot. Each surface operation passes through Check, which applies loss, injected
// faults and the lock flag in that order, and operations that change a primary end in Show, which
// converts its pixels to 32 bits and publishes them. The fault table is shared by the whole
// process under its own mutex, while each surface guards its pixels and flags with a recursive
// one.
struct SurfaceFault {
  SurfaceKind kind;
  SurfaceOp op;
  DisplayResult result;
  int count;
};

// Step faults last until they are set again or reset, while surface faults are used up by count.
// The mutex covers all the fields.
struct Faults {
  std::mutex mutex;
  // Indexed by the value of DisplayStep, so a step added to that enum needs an entry here too.
  DisplayResult steps[7] = {DisplayResult::Ok, DisplayResult::Ok, DisplayResult::Ok, DisplayResult::Ok,
                            DisplayResult::Ok, DisplayResult::Ok, DisplayResult::Ok};
  std::vector<SurfaceFault> surfaces;
  int pitchPadding = 0;
};

// Allocated once and never deleted, so surfaces still in use while the program's static objects
// are destroyed can reach it.
Faults& TheFaults() {
  static Faults* faults = new Faults;
  return *faults;
}

DisplayResult StepResult(DisplayStep step) {
  std::lock_guard<std::mutex> guard(TheFaults().mutex);
  return TheFaults().steps[static_cast<int>(step)];
}

// The injected answer for this operation, if any; still-drawing faults wait for a call
// that does not wait.
DisplayResult TakeSurfaceFault(SurfaceKind kind, SurfaceOp op, bool wait) {
  Faults& f = TheFaults();
  std::lock_guard<std::mutex> guard(f.mutex);
  for (auto it = f.surfaces.begin(); it != f.surfaces.end(); ++it) {
    // Entries are tried in the order they were added, so two faults for the same operation are
    // delivered one after the other.
    if (it->kind != kind || it->op != op) continue;
    if (wait && it->result == DisplayResult::StillDrawing) continue;
    // The result is copied first, because erasing the entry ends the life of what the iterator
    // points to. An entry with a count of 2 answers two calls and is removed on the second.
    DisplayResult result = it->result;
    if (--it->count <= 0) f.surfaces.erase(it);
    return result;
  }
  return DisplayResult::Ok;
}

}  // namespace

Surface::Surface(SurfaceKind kind, int width, int height, PixelFormat format)
    : kind_(kind), width_(width), height_(height), format_(format) {
  int padding;
  {
    std::lock_guard<std::mutex> guard(TheFaults().mutex);
    padding = TheFaults().pitchPadding;
  }
  // Rows are rounded up to a multiple of 4 bytes: a width of 5 needs 10 bytes and gets 12, before
  // padding. Code that walks the rows must therefore use the pitch and not width * 2.
  pitch_ = (width * 2 + 3) / 4 * 4 + padding;
  memory_.assign(static_cast<size_t>(pitch_) * height, 0);
}

Surface::~Surface() = default;

// The caller must hold mutex_, as the flags are read and changed here.
DisplayResult Surface::Check(SurfaceOp op, bool wait) {
  if (lost_) return DisplayResult::SurfaceLost;
  DisplayResult fault = TakeSurfaceFault(kind_, op, wait);
  // Loss outlasts the fault that caused it: even with a count of 1, each later operation that
  // comes through here fails until Restore.
  if (fault == DisplayResult::SurfaceLost) lost_ = true;
  if (fault != DisplayResult::Ok) return fault;
  if (locked_) return DisplayResult::Busy;
  return DisplayResult::Ok;
}

DisplayResult Surface::Lock(LockedSurface* out, bool wait) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  DisplayResult result = Check(SurfaceOp::Lock, wait);
  if (result != DisplayResult::Ok) return result;
  // The mutex is released on return, and this flag alone keeps other operations off the pixels
  // until Unlock. The pointer handed out stays good meanwhile, because Flip refuses a locked
  // surface.
  locked_ = true;
  *out = {memory_.data(), pitch_, width_, height_};
  return DisplayResult::Ok;
}

DisplayResult Surface::Unlock() {
  {
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    if (!locked_) return DisplayResult::Failed;
    locked_ = false;
  }
  // Shown only after the flag is cleared, since Show skips a locked surface. What was drawn on a
  // primary under the lock appears here.
  Show();
  return DisplayResult::Ok;
}

bool Surface::IsLocked() const {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  return locked_;
}

DisplayResult Surface::Restore() {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  // Only the flag is cleared; the pixels are still those from before the loss.
  lost_ = false;
  return DisplayResult::Ok;
}

bool Surface::IsLost() const {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  return lost_;
}

DisplayResult Surface::Blt(const Rect* target, Surface& source, const Rect* sourceRect, uint32_t flags) {
  // With two distinct surfaces the rows can never overlap, which the memcpy below relies on.
  if (&source == this) return DisplayResult::InvalidParams;
  if (source.format_ != format_) return DisplayResult::InvalidParams;
  {
    // Both mutexes are taken together, so two threads copying in opposite directions between the
    // same surfaces cannot deadlock.
    std::scoped_lock guard(mutex_, source.mutex_);
    // Waiting only passes over injected still-drawing faults; a locked surface gives Busy at once
    // either way.
    bool wait = (flags & kBltWait) != 0;
    DisplayResult result = Check(SurfaceOp::Blt, wait);
    if (result != DisplayResult::Ok) return result;
    // The source is checked directly and not through Check, so a copy uses up faults of the
    // target's kind only.
    if (source.lost_) return DisplayResult::SurfaceLost;
    if (source.locked_) return DisplayResult::Busy;
    Rect from = sourceRect ? *sourceRect : Rect{0, 0, source.width_, source.height_};
    Rect to = target ? *target : Rect{0, 0, width_, height_};
    // The source rectangle must lie wholly inside its surface, while the target may stick out and
    // is clipped. A target entirely outside is a success that draws nothing.
    if (from.Empty() || to.Empty() || from.left < 0 || from.top < 0 || from.right > source.width_ ||
        from.bottom > source.height_)
      return DisplayResult::InvalidParams;
    Rect clipped = Intersect(to, {0, 0, width_, height_});
    if (clipped.Empty()) return DisplayResult::Ok;
    // 64-bit values keep the products in the scaling below from overflowing an int.
    int64_t fw = from.Width(), fh = from.Height(), tw = to.Width(), th = to.Height();
    bool same = fw == tw && fh == th;
    for (int y = clipped.top; y < clipped.bottom; ++y) {
      // Scaling is measured from the unclipped target, so clipping does not shift the picture.
      // With 2 source rows over 4 target rows, rows 0 to 3 read 0, 0, 1, 1.
      int sy = from.top + static_cast<int>((y - to.top) * fh / th);
      uint16_t* out = reinterpret_cast<uint16_t*>(Row(y));
      const uint16_t* in = reinterpret_cast<const uint16_t*>(source.Row(sy));
      if (same) {
        // When the target's left edge is cut off, the same number of source pixels is skipped: a
        // target starting at -10 is drawn from column 10 of the source rectangle.
        std::memcpy(out + clipped.left, in + from.left + (clipped.left - to.left),
                    static_cast<size_t>(clipped.Width()) * 2);
        continue;
      }
      for (int x = clipped.left; x < clipped.right; ++x)
        out[x] = in[from.left + static_cast<int>((x - to.left) * fw / tw)];
    }
  }
  Show();
  return DisplayResult::Ok;
}

DisplayResult Surface::Fill(const Rect* target, uint16_t pixel) {
  {
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    // A fill counts as a blit for injected faults and always waits, so still-drawing faults never
    // reach it.
    DisplayResult result = Check(SurfaceOp::Blt, true);
    if (result != DisplayResult::Ok) return result;
    Rect r = Intersect(target ? *target : Rect{0, 0, width_, height_}, {0, 0, width_, height_});
    // Unlike in Blt, an empty rectangle is a success here.
    if (r.Empty()) return DisplayResult::Ok;
    for (int y = r.top; y < r.bottom; ++y) {
      uint16_t* out = reinterpret_cast<uint16_t*>(Row(y));
      std::fill(out + r.left, out + r.right, pixel);
    }
  }
  Show();
  return DisplayResult::Ok;
}

DisplayResult Surface::Flip(bool wait) {
  {
    std::scoped_lock guard(mutex_);
    if (!backBuffer_) return DisplayResult::Failed;
    DisplayResult result = Check(SurfaceOp::Flip, wait);
    if (result != DisplayResult::Ok) return result;
    std::lock_guard<std::recursive_mutex> back(backBuffer_->mutex_);
    if (backBuffer_->lost_) return DisplayResult::SurfaceLost;
    // A locked back buffer has a pointer to its pixels in a caller's hands; swapping now would
    // turn that into a pointer to the picture on show.
    if (backBuffer_->locked_) return DisplayResult::Busy;
    // The buffers trade storage without copying, so the back buffer then holds the previous front
    // picture and not a cleared one.
    memory_.swap(backBuffer_->memory_);
  }
  Show();
  return DisplayResult::Ok;
}

void Surface::Show() {
  if (kind_ != SurfaceKind::Primary || !frames_) return;
  // The lock is held through the publishing, so no other thread can change the pixels during the
  // conversion. It is recursive, so a caller already holding it would not block.
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  if (locked_ || lost_) return;
  frames_->Publish(width_, height_, [&](uint32_t* target, int pitch) {
    ConvertTo32(memory_.data(), pitch_, format_, target, pitch, width_, height_);
  });
}

DisplayResult Display::Create(PixelFormat format, std::unique_ptr<Display>* out) {
  // The result is emptied before anything can fail, so a caller never keeps an old display after
  // an error.
  out->reset();
  DisplayResult fault = StepResult(DisplayStep::Create);
  if (fault != DisplayResult::Ok) return fault;
  WindowDriver& driver = ActiveWindowDriver();
  if (!driver.Available()) return DisplayResult::Failed;
  out->reset(new Display(format));
  // Pacing is set up once, from the refresh rate and the cap setting read at this moment.
  int refresh = driver.RefreshRate();
  (*out)->pacer_.Configure(refresh, FrameCapFrom(GetNumberSetting("RYN_FRAME_CAP"), refresh), driver.TakesFrames());
  return DisplayResult::Ok;
}

PaceWait Display::PaceFrames(std::optional<uint32_t> deadlineMs) {
  // The slot is copied under the window lock but paced without it, so a wait here does not hold up
  // other users of that lock. The copy keeps the slot alive meanwhile.
  std::shared_ptr<FrameSlot> frames;
  {
    std::lock_guard<std::mutex> guard(WindowLock());
    frames = frames_;
  }
  if (!frames) return PaceWait::None;
  return pacer_.Pace(*frames, deadlineMs);
}

Display::~Display() { Unbind(); }

void Display::Unbind() {
  // Does nothing when no window is bound, so it can be called again, as the destructor does after
  // an earlier unbinding.
  if (!window_) return;
  if (fullScreen_ && IsWindow(window_)) ActiveWindowDriver().SetOsFullScreen(window_, false);
  {
    std::lock_guard<std::mutex> guard(WindowLock());
    // Checked again under the lock, because the window may have been destroyed since the test
    // above.
    if (IsLiveLocked(window_)) {
      window_->displayBound = false;
      window_->fullScreen = false;
    }
  }
  window_ = nullptr;
  fullScreen_ = false;
}

DisplayResult Display::SetCooperativeLevel(Window window, bool fullScreen) {
  if (!IsWindow(window)) return DisplayResult::InvalidParams;
  DisplayResult fault = StepResult(DisplayStep::CooperativeLevel);
  if (fault != DisplayResult::Ok) return fault;
  // Moving to another window releases the old one first; if full screen then fails, the display is
  // bound to neither.
  if (window_ && window_ != window) Unbind();
  // Bound first, so that the size changes full screen brings never resize the client.
  bool wasBound = window->displayBound.exchange(true);
  if (fullScreen && !ActiveWindowDriver().SetOsFullScreen(window, true)) {
    window->displayBound = wasBound;
    return DisplayResult::Failed;
  }
  // The system is asked to leave full screen only when this display had entered it.
  if (!fullScreen && fullScreen_) ActiveWindowDriver().SetOsFullScreen(window, false);
  {
    std::lock_guard<std::mutex> guard(WindowLock());
    window->fullScreen = fullScreen;
    // Primaries made from now on share this slot; without it their pictures go nowhere.
    frames_ = window->frames;
  }
  window_ = window;
  fullScreen_ = fullScreen;
  return DisplayResult::Ok;
}

DisplayResult Display::SetDisplayMode(int width, int height, int bitsPerPixel) {
  if (!window_ || !fullScreen_) return DisplayResult::Failed;
  if (bitsPerPixel != 16) return DisplayResult::Unsupported;
  if (!UsableSize({width, height})) return DisplayResult::InvalidParams;
  DisplayResult fault = StepResult(DisplayStep::DisplayMode);
  if (fault != DisplayResult::Ok) return fault;
  // Only the size is recorded; it takes effect in the next CreatePrimary, and surfaces that
  // already exist keep theirs.
  mode_ = {width, height};
  return DisplayResult::Ok;
}

DisplayResult Display::CreatePrimary(int backBuffers, std::unique_ptr<Surface>* out) {
  out->reset();
  if (!window_ || backBuffers < 0 || backBuffers > 1) return DisplayResult::InvalidParams;
  DisplayResult fault = StepResult(DisplayStep::Primary);
  if (fault != DisplayResult::Ok) return fault;
  // A mode counts only in full screen, so one left from earlier is ignored in a window. Without a
  // mode, the client's size is used.
  Size size = fullScreen_ && mode_.width > 0 ? mode_ : ClientSize(window_);
  if (!UsableSize(size)) return DisplayResult::Failed;
  std::unique_ptr<Surface> primary(new Surface(SurfaceKind::Primary, size.width, size.height, format_));
  primary->frames_ = frames_;
  if (backBuffers == 1) {
    // A fault in this step does not fail the call: the primary comes back without a back buffer,
    // and Flip on it returns Failed.
    if (StepResult(DisplayStep::BackBuffer) == DisplayResult::Ok)
      primary->backBuffer_.reset(new Surface(SurfaceKind::BackBuffer, size.width, size.height, format_));
  }
  *out = std::move(primary);
  return DisplayResult::Ok;
}

DisplayResult Display::CreateClipper(Window window) {
  // No clipper object is made; the call only confirms that the window is the bound one and reports
  // the step's result.
  if (!IsWindow(window) || window != window_) return DisplayResult::InvalidParams;
  return StepResult(DisplayStep::Clipper);
}

DisplayResult Display::CreateSurface(int width, int height, SurfaceKind kind, std::unique_ptr<Surface>* out) {
  out->reset();
  // Primaries and back buffers are refused here, because only CreatePrimary connects them to the
  // window and to each other.
  if (!UsableSize({width, height}) || (kind != SurfaceKind::Offscreen && kind != SurfaceKind::SystemMemory))
    return DisplayResult::InvalidParams;
  DisplayResult fault = StepResult(DisplayStep::Surface);
  if (fault != DisplayResult::Ok) return fault;
  out->reset(new Surface(kind, width, height, format_));
  return DisplayResult::Ok;
}

DisplayResult Display::CreateSurfaceFrom(int width, int height, const uint16_t* pixels,
                                         std::unique_ptr<Surface>* out) {
  DisplayResult result = CreateSurface(width, height, SurfaceKind::Offscreen, out);
  if (result != DisplayResult::Ok) return result;
  Surface& surface = **out;
  // Copied row by row because the source is tightly packed and the surface may not be: at width 5
  // the source advances 10 bytes and the surface at least 12. Pixels are not converted, so they
  // must already be in the display's format.
  for (int y = 0; y < height; ++y)
    std::memcpy(surface.Row(y), pixels + static_cast<size_t>(y) * width, static_cast<size_t>(width) * 2);
  return DisplayResult::Ok;
}

namespace detail {

void SetStepFault(DisplayStep step, DisplayResult result) {
  std::lock_guard<std::mutex> guard(TheFaults().mutex);
  TheFaults().steps[static_cast<int>(step)] = result;
}

void AddSurfaceFault(SurfaceKind kind, SurfaceOp op, DisplayResult result, int count) {
  // A count of 0 must not be stored, as TakeSurfaceFault lowers the count only after matching and
  // would still deliver the fault once.
  if (count <= 0 || result == DisplayResult::Ok) return;
  std::lock_guard<std::mutex> guard(TheFaults().mutex);
  TheFaults().surfaces.push_back({kind, op, result, count});
}

void SetPitchPadding(int bytes) {
  std::lock_guard<std::mutex> guard(TheFaults().mutex);
  // Rounded down to a multiple of 4 so that rows stay aligned: 10 becomes 8, and negative values
  // become 0. Only surfaces created afterwards are affected.
  TheFaults().pitchPadding = std::max(0, bytes / 4 * 4);
}

// Clears the injected settings only; surfaces already lost stay lost until Restore, and existing
// pitches do not change.
void ResetDisplay() {
  std::lock_guard<std::mutex> guard(TheFaults().mutex);
  std::fill(std::begin(TheFaults().steps), std::end(TheFaults().steps), DisplayResult::Ok);
  TheFaults().surfaces.clear();
  TheFaults().pitchPadding = 0;
}

}  // namespace detail

}  // namespace plat
