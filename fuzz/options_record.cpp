// Fuzzes the options record reader: any bytes as "options.000". The record holds the file's
// first ten words over zeros, its panel height leaves the play area at least one row, and the
// record written back reads back the same.
#include "core/options_record.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/support/fuzz_files.h"

namespace {

using fuzzsupport::Require;

constexpr int kScreenHeight = 480;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzsupport::TInput thisInput;
  static const std::string name = fuzzsupport::ScratchPath("options.000");
  fuzzsupport::PutFile(name, data, size);
  OptionsRecord record;
  Require(ReadOptionsFile(name.c_str(), &record), "an options file that is there was not opened");
  Require(record.panelHeight >= 0 && kScreenHeight - record.panelHeight >= 1,
          "a panel height that leaves no play area");
  OptionsRecord stored = DecodeOptions(data, size);
  stored.panelHeight = record.panelHeight;
  Require(std::memcmp(&stored, &record, sizeof record) == 0, "the record is not the file's words");
  Require(WriteOptionsFile(name.c_str(), record), "the record was not written");
  OptionsRecord again;
  Require(ReadOptionsFile(name.c_str(), &again) && std::memcmp(&again, &record, sizeof record) == 0,
          "the written record reads back otherwise");
  return 0;
}
