// The sample world's options record: windowed, lit, shroud off, in the pixel format the
// pictures were drawn in, written with the game's own encoder.
#include "core/options_record.h"
#include "sample/sample_world.h"

namespace sample {

void AddOptionsRecord(CSampleOutput& output, const TSampleOptions& options) {
  OptionsRecord record{};
  record.debugMode = 1;
  record.lights = 1;
  record.rgb565 = Is565Of(options.format);
  record.objectsEmitLight = 1;
  record.shroud = 0;
  record.firstPercentage = 100;
  record.secondPercentage = 100;
  uint8_t bytes[kOptionsBytes];
  EncodeOptions(record, bytes);
  output.Add(kOptionsFile, std::vector<uint8_t>(bytes, bytes + kOptionsBytes));
}

}  // namespace sample
