// TPictureListFiles: the four files of one picture list, opened together and kept in step.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/replace_set.h"
#include "tools/lists/list_formats.h"
#include "tools/lists/master_file.h"
#include "tools/lists/record_list.h"

namespace lists {

// A new picture as it goes into a list: its index record (the offset is set by the list),
// its data, its icon and its cube.
struct TNewPicture {
  TPictureIndex record;
  std::vector<uint8_t> data;
  std::vector<uint8_t> icon;  // kIconBytes
  TCube cube;
};

// How a list came out of opening.
enum class TListState {
  Usable,       // the files agree: every operation
  ViewOnly,     // the three counts disagree: reading only
  Outside,      // a file name leaves the working folder: no file is opened
  CannotOpen,   // a file does not open
};

// Codes of the picture operations besides the files' own: the list takes no edit, or a
// picture's size or kind cannot be read.
constexpr int kListNotEditable = -100;
constexpr int kPictureUnreadable = -101;

// The data file and index file (an indexed pair, 44-byte records, offset at byte 0), the icon
// file (8192-byte records) and the cube file (20-byte records) of one list. Every insert,
// replace and delete acts on all four at the same position and writes the new version of
// every file before any is put in place, the index first (TReplaceSet): a failure leaves all
// four as they were.
class TPictureListFiles {
 public:
  explicit TPictureListFiles(const TPictureListNames& names);

  // Puts the files back from ".old" files a crashed edit left, opens all four for update and
  // compares their counts.
  TListState Open();
  TListState State() const { return state_; }
  // What opening found of ".old" files.
  TRecovery Recovery() const { return recovery_; }
  // The name of the file that did not open (CannotOpen).
  const std::string& FailedName() const { return failedName_; }
  const TPictureListNames& Names() const { return names_; }

  int Count();  // pictures: index records
  int IconCount() { return icons_.Count(); }
  int CubeCount() { return cubes_.Count(); }
  bool Readable() const { return state_ == TListState::Usable || state_ == TListState::ViewOnly; }
  bool Editable() const { return state_ == TListState::Usable; }

  int ReadIndexRecord(int i, TPictureIndex& record);
  // Overwrite records in place (the view window's transparency, the cube window's box and
  // point): they change no count and no offset.
  int WriteIndexRecord(int i, const TPictureIndex& record);
  int ReadCube(int i, TCube& cube);
  int WriteCube(int i, const TCube& cube);
  // The cube and the index record (all but its offset) of one picture.
  int WriteCubeAndRecord(int i, const TCube& cube, const TPictureIndex& record);
  // The icon's 8192 bytes (8192 zeros for a picture without icon).
  int ReadIcon(int i, uint8_t* icon);

  // Reads picture i: its record and its data, resized to the bytes its record wants (missing
  // bytes are 0). Returns the bytes the file held, or a negative code; kPictureUnreadable for
  // a size out of bounds or an unknown kind. 'wanted' gets the bytes wanted.
  int ReadPicture(int i, TPictureIndex& record, std::vector<uint8_t>& data, int64_t& wanted);

  // Inserts before entry i (0 <= i <= count; count appends), replaces entry i (i = count
  // appends), removes n entries from i. 0 or a negative code; the files stay as they were on
  // failure.
  int Insert(int i, TNewPicture& picture);
  int Replace(int i, TNewPicture& picture);
  int Delete(int i, int n = 1);

 private:
  // The four files in the order an edit puts them in place: the index leads.
  std::vector<std::string> FileOrder() const;
  int Put(int i, TNewPicture& picture, bool replace);
  int Edit(int prepared, TReplaceSet& files);
  void CheckCounts();

  TPictureListNames names_;
  CIndexedList pictures_;
  CRawList icons_;
  CRawList cubes_;
  TListState state_ = TListState::CannotOpen;
  TRecovery recovery_ = TRecovery::Clean;
  std::string failedName_;
};

}  // namespace lists
