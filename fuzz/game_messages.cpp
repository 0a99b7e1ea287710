// Fuzzes the game messages' payload checks and handlers: any run of messages of any type, as
// player 0's requests or as server messages, through the process pass of a single-player
// server on the sample world's characters, object types and inventory stores; what the relays
// queue goes through the send pass and a second process pass. Nothing may crash or end the
// program. Each input starts from the shipped stores.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/little_endian.h"
#include "core/options_record.h"
#include "fuzz/support/fuzz_files.h"
#include "net/net_queue.h"
#include "platform/files.h"
#include "sample/sample_world.h"
#include "tests/support/message_world.h"

namespace {

using fuzzsupport::Require;

constexpr int kMostMessages = 64;
const char* const kStoreFiles[] = {"static/inventb.000", "static/inventi.000", "static/oinventb.000",
                                   "static/oinventi.000", "static/minventb.000", "static/minventi.000"};

// The sample world written once into the scratch folder; the stores' bytes as shipped.
const std::map<std::string, std::vector<uint8_t>>& ShippedStores() {
  static const std::map<std::string, std::vector<uint8_t>> stores = [] {
    fuzzsupport::AnswerBoxesInScratchFolder();
    sample::TSampleOptions options;
    options.folder = fuzzsupport::ScratchFolder();
    sample::CSampleOutput output;
    sample::GenerateSampleWorld(output, options);
    int written = 0;
    if (!output.WriteChanged(fuzzsupport::ScratchFolder(), &written)) std::abort();
    gOptions.secondPercentage = 100;
    gOptions.rgb565 = 1;
    std::map<std::string, std::vector<uint8_t>> bytes;
    for (const char* name : kStoreFiles) {
      std::vector<uint8_t> data;
      if (!plat::ReadWholeFile(name, data)) std::abort();
      bytes[name] = std::move(data);
    }
    return bytes;
  }();
  return stores;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto& stores = ShippedStores();
  const fuzzsupport::TInput thisInput;
  for (const auto& [name, bytes] : stores) fuzzsupport::PutFile(fuzzsupport::ScratchPath(name.c_str()), bytes.data(), bytes.size());
  testsupport::TMessageWorld world;
  if (!world.Open()) std::abort();
  // Each message: its type, a flags byte (bit 0: a server message, else a request), a u16
  // payload length, then the payload.
  int messages = 0;
  while (size >= 4 && messages++ < kMostMessages) {
    const int16_t type = static_cast<int16_t>(data[0] % 42);
    const int16_t flags = (data[1] & 1) ? kNetServerMessage | kNetGuaranteed : kNetRequest | kNetGuaranteed;
    const size_t length = std::min<size_t>(LoadLe16(data + 2), size - 4);
    QueueNetMessage(&world.in, type, static_cast<uint16_t>(length), 0, 0xFF, flags, length ? data + 4 : nullptr);
    data += 4 + length;
    size -= 4 + length;
  }
  Require(fuzzsupport::Survives([&] {
            ProcessNetMessages(&world.in, &world.out);
            SendNetMessages(&world.out, &world.in);
            ProcessNetMessages(&world.in, &world.out);
          }),
          "a message ended the program");
  return 0;
}
