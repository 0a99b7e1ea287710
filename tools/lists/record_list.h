// The record files of a picture list: CRecordList's six operations, CRawList and CIndexedList.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/indexed_file.h"

class TReplaceSet;

namespace lists {

// The six operations every record file of a list answers, in this slot order: deleting
// destructor, Count, Write, Read, Insert, Delete. 'record' is the index record of an indexed
// list (ignored by a raw list, whose records are the data). Results: 0 (Read: the data
// size) or a negative code.
//
// Edits that change several files of a list together come in two steps: a Prepare call
// writes the file's new version into the caller's set, and FinishEdit follows the set's
// commit (or its failure).
class CRecordList {
 public:
  virtual ~CRecordList() = default;
  virtual int Count() = 0;
  // i < count replaces record i; i = count appends.
  virtual int Write(int i, const void* data, int size, void* record) = 0;
  virtual int Read(int i, std::vector<uint8_t>& data, void* record) = 0;
  // 0 <= i <= count.
  virtual int Insert(int i, const void* data, int size, void* record) = 0;
  virtual int Delete(int i) = 0;

  virtual int PrepareInsert(int i, const void* data, int size, void* record, TReplaceSet& files) = 0;
  virtual int PrepareReplace(int i, const void* data, int size, void* record, TReplaceSet& files) = 0;
  virtual int PrepareDelete(int i, int n, TReplaceSet& files) = 0;
  virtual int FinishEdit(bool committed) = 0;
};

// A headerless file of fixed-size records, open for update; the count is the file size
// divided by the record size (a partial record at the end is kept but not counted).
class CRawList : public CRecordList {
 public:
  CRawList(std::string name, int recordSize);
  ~CRawList() override;
  // Opens the file "rb+"; false when it does not open.
  bool Open();
  bool IsOpen() const { return file_ != nullptr; }
  const std::string& Name() const { return name_; }

  int Count() override { return count_; }
  // In place (i < count) or at the end (i = count); size must be the record size.
  int Write(int i, const void* data, int size, void* record) override;
  int Read(int i, std::vector<uint8_t>& data, void* record) override;
  // Reads record i into a buffer of the record size.
  int ReadInto(int i, void* buffer);
  int Insert(int i, const void* data, int size, void* record) override;
  int Delete(int i) override;

  int PrepareInsert(int i, const void* data, int size, void* record, TReplaceSet& files) override;
  int PrepareReplace(int i, const void* data, int size, void* record, TReplaceSet& files) override;
  int PrepareDelete(int i, int n, TReplaceSet& files) override;
  int FinishEdit(bool committed) override;

 private:
  int PrepareCopy(long start, long length, const void* data, int size, TReplaceSet& files);
  int Commit(int prepared, TReplaceSet& files);

  std::string name_;
  int recordSize_;
  FILE* file_ = nullptr;
  long size_ = 0;
  int count_ = 0;
  bool pending_ = false;
};

// An indexed record file pair open for update, its index held in memory.
class CIndexedList : public CRecordList {
 public:
  CIndexedList(const std::string& dataName, const std::string& indexName, int recordSize, int offsetField);
  // Opens the pair "rb+": 0 or TIndexedFile::Open's code.
  int Open();
  bool IsOpen() const { return open_; }
  TIndexedFile& File() { return file_; }

  int Count() override { return file_.GetCount(); }
  int Write(int i, const void* data, int size, void* record) override;
  int Read(int i, std::vector<uint8_t>& data, void* record) override;
  int Insert(int i, const void* data, int size, void* record) override;
  int Delete(int i) override;
  int ReadIndex(int i, void* record) { return file_.ReadIndex(i, record); }
  int WriteIndex(int i, const void* record) { return file_.WriteIndex(i, record); }

  int PrepareInsert(int i, const void* data, int size, void* record, TReplaceSet& files) override;
  int PrepareReplace(int i, const void* data, int size, void* record, TReplaceSet& files) override;
  int PrepareDelete(int i, int n, TReplaceSet& files) override;
  int FinishEdit(bool committed) override;

 private:
  TIndexedFile file_;
  bool open_ = false;
};

}  // namespace lists
