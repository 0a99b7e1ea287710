// TArrayList: exact-growth array of raw elements.
#include "core/array_list.h"

#include <cassert>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

// Keeps equal-sized elements in one allocated block and tracks the element count apart from the
// allocated size. Count changes go through SetCount, Insert and Remove, which check their
// arguments, resize through Reallocate where needed and shift or zero the bytes; the other
// operations work on elements already in place. A resize may move the block, so addresses from
// GetItem or GetData last only until the next one. An element size of 0 gives a list that counts
// but holds no data.
TArrayList::TArrayList(int count, int elementSize, int keepCapacity)
    : elementSize_(elementSize > 0 ? elementSize : 0), keepCapacity_(keepCapacity) {
  if (count <= 0) return;
  if (elementSize_ > 0) {
    data_ = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(count), static_cast<size_t>(elementSize_)));
    if (!data_) return;
  }
  count_ = capacity_ = count;
}

TArrayList::TArrayList(const TArrayList& source)
    : elementSize_(source.elementSize_), keepCapacity_(source.keepCapacity_) {
  // The copy's elements are addresses, so the size must change before the allocation below is
  // measured with it.
  if (source.pointerList_) elementSize_ = static_cast<int>(sizeof(void*));
  if (elementSize_ <= 0 || source.count_ <= 0) return;
  int capacity = source.capacity_ > source.count_ ? source.capacity_ : source.count_;
  data_ = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(capacity), static_cast<size_t>(elementSize_)));
  if (!data_) return;
  count_ = source.count_;
  capacity_ = capacity;
  if (source.pointerList_) {
    for (int i = 0; i < count_; ++i) {
      void* address = source.data_ ? source.data_ + source.Bytes(i) : nullptr;
      std::memcpy(data_ + Bytes(i), &address, sizeof address);
    }
  } else if (source.data_) {
    std::memcpy(data_, source.data_, Bytes(count_));
  }
}

TArrayList::~TArrayList() { Free(); }

// Leaves count_ alone: SetCount sets it to 0 itself and Remove has already brought it there.
void TArrayList::Free() {
  std::free(data_);
  data_ = nullptr;
  capacity_ = 0;
}

bool TArrayList::Reallocate(int n) {
  // Tested by division because the product itself could wrap. The element size must be above 0
  // here, which the callers check first.
  if (static_cast<size_t>(n) > SIZE_MAX / static_cast<size_t>(elementSize_)) return false;
  void* grown = std::realloc(data_, Bytes(n));
  // A failed realloc leaves the old block intact, so data_ is replaced only after this test.
  if (!grown) return false;
  data_ = static_cast<uint8_t*>(grown);
  capacity_ = n;
  return true;
}

int TArrayList::SetCount(int n) {
  if (n < 0) return 1;
  if (n == 0) {
    Free();
    count_ = 0;
    return 1;
  }
  if (elementSize_ > 0) {
    // Without the keep-capacity flag this resizes on every call, shrinking included; with it, room
    // for 100 elements serves a count of 40 as it stands.
    if ((!keepCapacity_ || capacity_ < n) && !Reallocate(n)) return 0;
    if (n > count_) std::memset(data_ + Bytes(count_), 0, Bytes(n - count_));
  }
  count_ = n;
  return 1;
}

int TArrayList::Insert(int i, const void* source, int n) {
  if (i < 0 || i > count_ || n < 0) return 0;
  if (n == 0 || elementSize_ == 0) {
    if (n > INT_MAX - count_) return 0;
    count_ += n;
    return 1;
  }
  if (!source || n > INT_MAX - count_) return 0;
  // A source inside this list would move with a resize: copy it out first.
  std::vector<uint8_t> copy;
  const uint8_t* bytes = static_cast<const uint8_t*>(source);
  if (data_ && bytes >= data_ && bytes < data_ + Bytes(capacity_)) {
    copy.assign(bytes, bytes + Bytes(n));
    bytes = copy.data();
  }
  if (count_ + n > capacity_ && !Reallocate(count_ + n)) return 0;
  // With 5 elements, inserting 2 at index 1 moves the 4 from index 1 up to index 3. The two runs
  // overlap, hence memmove.
  if (i < count_) std::memmove(data_ + Bytes(i + n), data_ + Bytes(i), Bytes(count_ - i));
  std::memcpy(data_ + Bytes(i), bytes, Bytes(n));
  count_ += n;
  return 1;
}

int TArrayList::Remove(int i, int n) {
  if (i < 0 || i >= count_ || n < 0) return 0;
  // With 5 elements, removing 10 from index 3 becomes removing 2.
  if (n > count_ - i) n = count_ - i;
  if (elementSize_ > 0 && n > 0) {
    std::memmove(data_ + Bytes(i), data_ + Bytes(i + n), Bytes(count_ - i - n));
  }
  count_ -= n;
  if (keepCapacity_) return 1;
  if (count_ == 0) {
    Free();
  } else if (elementSize_ > 0) {
    // A shrink that the allocator refuses keeps the larger block: the removal stands.
    Reallocate(count_);
  }
  return 1;
}

int TArrayList::Move(int dst, int n, int src) {
  if (dst < 0 || dst >= count_ || src < 0 || src >= count_ || n < 0) return 0;
  if (n <= count_ - dst && n <= count_ - src && elementSize_ > 0) {
    std::memmove(data_ + Bytes(dst), data_ + Bytes(src), Bytes(n));
  }
  return 1;
}

int TArrayList::SetItems(int i, const void* value, int n) {
  if (i < 0 || i >= count_) return 0;
  if (n <= 0 || elementSize_ == 0) return 1;
  if (!value) return 0;
  if (n > count_ - i) n = count_ - i;
  // Copied out first because value may point into the range about to be overwritten.
  std::vector<uint8_t> element(static_cast<const uint8_t*>(value),
                               static_cast<const uint8_t*>(value) + elementSize_);
  for (int k = 0; k < n; ++k) std::memcpy(data_ + Bytes(i + k), element.data(), element.size());
  return 1;
}

int TArrayList::Read(FILE* file, int i, int n) {
  if (!file || i < 0 || n <= 0 || n > INT_MAX - i) return 0;
  // Reading 2 elements at index 5 into a list of 3 makes the count 7, and SetCount zeroes the
  // skipped elements 3 and 4.
  if (i + n > count_ && !SetCount(i + n)) return 0;
  if (elementSize_ == 0) return 1;
  return std::fread(data_ + Bytes(i), 1, Bytes(n), file) == Bytes(n) ? 1 : 0;
}

int TArrayList::Write(FILE* file, int i, int n) const {
  // Unlike Read, this never extends the list: a run that passes the end is refused.
  if (!file || i < 0 || n <= 0 || i >= count_ || n > count_ - i) return 0;
  if (elementSize_ == 0) return 1;
  return std::fwrite(data_ + Bytes(i), 1, Bytes(n), file) == Bytes(n) ? 1 : 0;
}

void TArrayList::Sort(int (*compare)(const void*, const void*), int i, int n) {
  // A run past the end is refused, not clipped. Elements that compare equal may end up in either
  // order.
  if (!compare || i < 0 || n <= 1 || n > count_ - i || elementSize_ == 0) return;
  std::qsort(data_ + Bytes(i), static_cast<size_t>(n), static_cast<size_t>(elementSize_), compare);
}

void* TArrayList::GetItem(int i) const {
  assert(i >= 0 && i < count_);
  return data_ + Bytes(i);
}
