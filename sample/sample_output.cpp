// The sample world's files: collected in memory, written where they changed; picture lists
// built with the game's record writer.
#include <algorithm>

#include "core/image_manager.h"
#include "platform/files.h"
#include "sample/sample_world.h"

namespace sample {

void CSampleOutput::Add(const std::string& name, std::vector<uint8_t> bytes) {
  // A name added twice keeps the later bytes. The map sorts by name, so the order of the Add calls
  // doesn't affect the order of writing.
  files_[name] = std::move(bytes);
}

// Stops at the first folder or file that fails. Files written before that stay on disk, and
// `written` holds their number.
bool CSampleOutput::WriteChanged(const std::string& folder, int* written) const {
  if (written) *written = 0;
  for (const auto& [name, bytes] : files_) {
    std::string path = plat::MapPath(folder + "/" + name);
    size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && !plat::MakeFolder(path.substr(0, slash))) return false;
    std::vector<uint8_t> old;
    // A file that can't be read, as in a new folder, counts as changed and is written. Equal bytes
    // skip the write.
    if (plat::ReadWholeFile(path, old) && old == bytes) continue;
    if (!plat::WriteWholeFile(path, bytes.data(), bytes.size())) return false;
    if (written) ++*written;
  }
  return true;
}

// Opened for writing and reading, since Store reads back the records that the Add methods append.
CSamplePictureList::CSamplePictureList() : file_(kPictureRecordBytes, 0) { file_.Open("wb+"); }

int CSamplePictureList::AddSprite(const TRleSprite* sprite) {
  return CImageManager::AppendPicture(file_, sprite);
}

int CSamplePictureList::AddRaw(const std::vector<uint16_t>& pixels, int width, int height) {
  return CImageManager::AppendRawPicture(file_, pixels.data(), width, height);
}

void CSamplePictureList::Store(CSampleOutput& output, const std::string& dataName,
                               const std::string& indexName) {
  StoreRecordFile(file_, output, dataName, indexName);
}

void StoreRecordFile(TIndexedFile& file, CSampleOutput& output, const std::string& dataName,
                     const std::string& indexName) {
  std::vector<uint8_t> records, data;
  const int count = file.GetCount();
  // An empty file skips the read, but both names are still added, each with no bytes.
  if (count > 0) file.ReadRecords(0, count, records, data);
  output.Add(indexName, std::move(records));
  output.Add(dataName, std::move(data));
}

}  // namespace sample
