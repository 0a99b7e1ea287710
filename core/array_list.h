// TArrayList: the growable array of fixed-size elements held as raw bytes behind most lists.
#pragma once

#include <cstdint>
#include <cstdio>

// A contiguous array of plain elements (copied with memory moves, never constructed).
// Operations return 1 on success and 0 on failure, and leave the list as it was when they
// fail. New elements are zeroed. Growth is exact: without the keep-capacity flag the
// allocation always equals the count; with it the allocation never shrinks while the list
// holds elements. Not thread-safe: callers serialise.
class TArrayList {
 public:
  TArrayList(int count, int elementSize, int keepCapacity);
  // Copies the elements; when the source's pointer-list flag is set the copy instead holds
  // the addresses of the source's elements (pointer-sized elements), so the source must
  // outlive it.
  TArrayList(const TArrayList& source);
  TArrayList& operator=(const TArrayList&) = delete;
  ~TArrayList();

  // Sets the count to n (n < 0 changes nothing; 0 frees the data).
  int SetCount(int n);
  // Inserts n elements copied from source before index i (i = count appends). The source
  // may lie inside this list.
  int Insert(int i, const void* source, int n);
  // Removes n elements from index i (clipped to the end of the list).
  int Remove(int i, int n);
  // Moves n elements from index src to index dst inside the list (both runs within it).
  int Move(int dst, int n, int src);
  // Copies the one element at value into elements i .. i+n-1, clipped to the count.
  int SetItems(int i, const void* value, int n);
  // Reads n elements from the file into i .. i+n-1 with one block read, first extending the
  // count to i + n when needed.
  int Read(FILE* file, int i, int n);
  // Writes elements i .. i+n-1 to the file with one block write.
  int Write(FILE* file, int i, int n) const;
  // Sorts elements i .. i+n-1 in place; compare gives negative, 0 or positive.
  void Sort(int (*compare)(const void*, const void*), int i, int n);
  // Address of element i (checked in debug builds only).
  void* GetItem(int i) const;

  int GetCount() const { return count_; }
  int GetElementSize() const { return elementSize_; }
  int GetCapacity() const { return capacity_; }
  uint8_t* GetData() const { return data_; }
  // Marks the list as one whose copies are lists of pointers to its elements.
  void SetPointerList(int pointerList) { pointerList_ = pointerList; }
  int GetPointerList() const { return pointerList_; }

 private:
  // Resizes the allocation to exactly n elements (n > 0); false when it cannot.
  bool Reallocate(int n);
  void Free();
  size_t Bytes(int n) const { return static_cast<size_t>(n) * static_cast<size_t>(elementSize_); }

  uint8_t* data_ = nullptr;
  int count_ = 0;
  int elementSize_ = 0;
  int keepCapacity_ = 0;
  int capacity_ = 0;
  int pointerList_ = 0;
};
