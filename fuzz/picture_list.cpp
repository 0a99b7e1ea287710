// Fuzzes a picture list opened from any index, data, icon and cube bytes: every read stays
// inside what the files hold, and an edit of a list that opens for editing keeps its four
// files in step.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_files.h"
#include "tools/lists/picture_list_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const fuzzsupport::TInput thisInput;
  if (size < 6) return 0;
  fuzzsupport::FreshFolder("picture_list");
  // Four lengths, then the files one after the other (icon and cube bytes repeat to whole records).
  fuzzsupport::TInputParts parts(bytes, size, 6);
  auto take = [&](size_t wanted) { return parts.Take(wanted); };
  std::vector<uint8_t> index = take(static_cast<size_t>(bytes[0]) * 4);
  std::vector<uint8_t> data = take(static_cast<size_t>(bytes[1] | bytes[2] << 8));
  // Mostly as many icons and cubes as index records, so that the list opens for editing.
  const size_t records = index.size() / lists::kIndexRecordBytes;
  const bool even = (bytes[3] & 1) == 0;
  std::vector<uint8_t> cubes = take(even ? records * lists::kCubeBytes : size);
  cubes.resize(even ? records * lists::kCubeBytes : cubes.size(), 0);
  std::vector<uint8_t> icons((even ? records : bytes[3] % 8) * lists::kIconBytes, bytes[4]);
  fuzzsupport::PutFile("l.idx", index.data(), index.size());
  fuzzsupport::PutFile("l.bin", data.data(), data.size());
  fuzzsupport::PutFile("l.cub", cubes.data(), cubes.size());
  fuzzsupport::PutFile("l.ico", icons.data(), icons.size());

  lists::TPictureListFiles list(lists::TPictureListNames{"l", "l.bin", "l.idx", "l.ico", "l.cub"});
  list.Open();
  const int count = list.Count();
  for (int i = 0; i < count; ++i) {
    lists::TPictureIndex record;
    std::vector<uint8_t> pixels;
    int64_t wanted = 0;
    int got = list.ReadPicture(i, record, pixels, wanted);
    if (got >= 0) {
      fuzzsupport::Require(got <= static_cast<int>(data.size()), "read past the data");
      fuzzsupport::Require(static_cast<int64_t>(pixels.size()) == wanted, "picture not of its size");
    }
    uint8_t icon[lists::kIconBytes];
    list.ReadIcon(i, icon);
    lists::TCube cube;
    list.ReadCube(i, cube);
  }
  if (list.Editable()) {
    lists::TNewPicture picture;
    picture.record.xSize = 2;
    picture.record.ySize = 1;
    picture.data.assign(4, 7);
    picture.icon.assign(lists::kIconBytes, 1);
    picture.cube = lists::DefaultCube(2, 1);
    int position = count > 0 ? bytes[5] % (count + 1) : 0;
    if (list.Insert(position, picture) == 0) {
      fuzzsupport::Require(list.Count() == count + 1 && list.IconCount() == count + 1 && list.CubeCount() == count + 1,
                           "insert left the files apart");
      fuzzsupport::Require(list.Delete(position) == 0 && list.Count() == count, "delete failed");
    }
  }
  return 0;
}
