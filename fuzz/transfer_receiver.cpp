// Fuzzes the transfer receiver and the sender's acknowledgements: packets and acknowledgements
// from any sender, in any order. A transfer completes only with every byte of its file, and
// only once for each kind.
#include <cstdint>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "core/little_endian.h"
#include "fuzz/support/fuzz_files.h"
#include "net/file_transfer.h"
#include "platform/files.h"

namespace {

using fuzzsupport::FreshFolder;
using fuzzsupport::Require;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzsupport::TInput thisInput;
  FreshFolder("transfer-fuzz");
  CFileTransfer transfer;
  // Each record: u16 length, u8 sender id (bit 7: an acknowledgement), then its bytes.
  while (size >= 3) {
    size_t length = std::min<size_t>(LoadLe16(data), size - 3);
    uint32_t from = data[2] & 3;
    bool ack = data[2] & 0x80;
    fuzzsupport::Survives([&] {
      if (ack)
        transfer.Acknowledge(data + 3, length, from);
      else
        transfer.ReceivePacket(data + 3, length, from);
    });
    data += 3 + length;
    size -= 3 + length;
    Require(transfer.GetIncomingCount() <= 2);
  }
  Require(transfer.Completed(kTransferWorldDelta) == (transfer.deltaReceived.load() == 1));
  Require(transfer.deltaReceived.load() == 0 || plat::FileExists("delta.000"));
  return 0;
}
