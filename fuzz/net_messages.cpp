// Fuzzes the receive pass's reading of game messages: a run of messages from players (each
// with its length and sender) taken by a server or by a client at any step of its join. Only
// messages whose header fits what came are queued, a server names their sender itself, and a
// client takes only what its server sends.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "core/debug_log.h"
#include "core/little_endian.h"
#include "fuzz/support/fuzz_files.h"
#include "net/console.h"
#include "net/file_transfer.h"
#include "net/net_players.h"
#include "net/net_queue.h"
#include "net/receive_thread.h"
#include "platform/files.h"

namespace {

using fuzzsupport::FreshFolder;
using fuzzsupport::Require;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzsupport::TInput thisInput;
  FreshFolder("net-messages-fuzz");
  if (size < 2) return 0;
  const bool hosting = data[0] & 1;
  const int step = (data[0] >> 1) % 5;
  const bool started = data[0] & 0x10;
  data += 1;
  size -= 1;

  CNetQueue in(hosting ? 0 : (step == 0 ? kNoPlayerNumber : 3));
  CNetQueue out(in.playerNumber);
  in.SetJoinStep(static_cast<TJoinStep>(step));
  in.started = started;
  CNetPlayers players(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &in, &out, nullptr,
                      nullptr, nullptr);
  players.AddPlayer(nullptr, 0);
  players.AddPlayer(nullptr, 2);
  players.AddPlayer(nullptr, 3);
  in.SetPlayers(&players);
  CFileTransfer transfer;
  gTransferList = &transfer;

  SetReceiveBusy(true);
  // Each message: u16 length, u8 sender id, then its bytes.
  while (size >= 3) {
    size_t length = std::min<size_t>(LoadLe16(data), size - 3);
    uint32_t from = data[2] % 5;
    fuzzsupport::Survives([&] { TakeReceivedMessage(&in, &out, data + 3, length, from, hosting); });
    data += 3 + length;
    size -= 3 + length;
  }
  SetReceiveBusy(false);
  for (int i = 0; i < in.GetCount(); ++i) {
    const NetMessage& m = in.GetMessage(i);
    Require((m.size == 0) == (m.payload == nullptr) && m.size <= kNetMaxPayload);
    if (hosting)
      Require(m.sender >= 1 && m.sender <= 2 &&
              (m.flags & (kNetRequest | kNetServerMessage)) == kNetRequest);
    else
      Require((m.flags & kNetServerMessage) && (m.receivers & 0x08));
  }
  Require(transfer.GetIncomingCount() <= 1);
  gTransferList = nullptr;
  return 0;
}
