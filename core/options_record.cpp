// The options record's stored form and file.
#include "core/options_record.h"

#include <cstdio>

#include "core/debug_log.h"
#include "core/little_endian.h"
#include "platform/files.h"

// Converts the options record between its struct and its stored bytes, and reads and writes those
// bytes as a file. Both directions walk one table of member pointers, so the table's order alone
// fixes the layout: the field at index i lies at byte 4 * i. Reading bounds the panel height after
// decoding; writing stores the record as it is given.
OptionsRecord gOptions{};

namespace {

// The screen the panel height is taken from.
constexpr int kScreenHeight = 480;

// The record's fields in stored order.
constexpr int32_t OptionsRecord::*kFields[kOptionsBytes / 4] = {
    &OptionsRecord::interlacedScroll, &OptionsRecord::debugMode,        &OptionsRecord::lights,
    &OptionsRecord::rgb565,           &OptionsRecord::objectsEmitLight, &OptionsRecord::shroud,
    &OptionsRecord::reserved,         &OptionsRecord::firstPercentage,  &OptionsRecord::secondPercentage,
    &OptionsRecord::panelHeight};

}  // namespace

OptionsRecord DecodeOptions(const uint8_t* bytes, size_t size) {
  uint8_t stored[kOptionsBytes] = {};
  // With 6 bytes given, the first field is whole, the second gets its two low bytes and the other
  // eight are 0.
  for (size_t i = 0; i < size && i < sizeof stored; ++i) stored[i] = bytes[i];
  OptionsRecord record{};
  for (int i = 0; i < kOptionsBytes / 4; ++i)
    record.*kFields[i] = static_cast<int32_t>(LoadLe32(stored + 4 * i));
  return record;
}

void EncodeOptions(const OptionsRecord& record, uint8_t (&bytes)[kOptionsBytes]) {
  for (int i = 0; i < kOptionsBytes / 4; ++i)
    StoreLe32(bytes + 4 * i, static_cast<uint32_t>(record.*kFields[i]));
}

bool ReadOptionsFile(const char* name, OptionsRecord* record) {
  uint8_t bytes[kOptionsBytes] = {};
  // Stays 0 when the file does not open, so decoding then yields an all-zero record.
  size_t size = 0;
  FILE* file = plat::OpenFile(name, "rb");
  if (file) {
    size = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
  }
  *record = DecodeOptions(bytes, size);
  // The play area keeps at least one row.
  if (record->panelHeight < 0 || record->panelHeight >= kScreenHeight) {
    // Heights 0 to 479 pass unchanged; -5 becomes 0 and 600 becomes 479.
    int clamped = record->panelHeight < 0 ? 0 : kScreenHeight - 1;
    DebugLog("Panel height %d in %s taken as %d", record->panelHeight, name, clamped);
    record->panelHeight = clamped;
  }
  return file != nullptr;
}

bool WriteOptionsFile(const char* name, const OptionsRecord& record) {
  uint8_t bytes[kOptionsBytes];
  EncodeOptions(record, bytes);
  return plat::WriteWholeFile(name, bytes, sizeof bytes);
}
