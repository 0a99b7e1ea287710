// Fuzzes what a joining peer sends and receives at the game level: the welcome and snapshot
// decoders on the input's bytes (whatever they take holds a state a client can apply), and the
// server's join steps fed the input as a run of request types (the steps go once and in order,
// and nothing but the steps, the view and the screen is taken before the player plays).
#include <cstdint>
#include <cstring>

#include "characters/party.h"
#include "fuzz/support/fuzz_files.h"
#include "net/game_messages.h"
#include "net/net_players.h"
#include "net/net_queue.h"
#include "net/world_changes.h"

using fuzzsupport::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzsupport::TInput thisInput;
  if (const std::optional<TWelcome> welcome = DecodeWelcome(data, size)) {
    Require(size == kWelcomeSize, "a welcome of another size");
    Require(welcome->index >= 1 && welcome->index <= 7 && welcome->partyNpc == welcome->index, "a welcome's index");
    Require(welcome->hour >= 0 && welcome->hour < 24 && welcome->ticksPerHour >= 1 &&
                welcome->ticksLeft >= 0 && welcome->ticksLeft <= welcome->ticksPerHour,
            "a welcome's clock");
  }
  if (const std::optional<NpcSnapshot> snapshot = DecodeSnapshotMessage(data, size)) {
    Require(size == NpcSnapshot::kBytes, "a snapshot of another size");
    Require(snapshot->x >= 0 && snapshot->x <= 32767 && snapshot->y >= 0 && snapshot->y <= 65535 &&
                snapshot->z >= 0 && snapshot->z <= 1023,
            "a snapshot's position");
  }

  NetPlayer player;
  player.join = TPlayerJoin::Welcomed;
  const int steps[] = {kMsgInitAck, kMsgWorldRequest, kMsgClientReady};
  int taken = 0;  // the steps taken so far, in order
  for (size_t i = 0; i < size; ++i) {
    const int type = data[i] % 40;
    const bool playing = player.join == TPlayerJoin::Playing;
    const bool accepted = TakeJoinStep(&player, type);
    const bool step = type == kMsgInitAck || type == kMsgWorldRequest || type == kMsgClientReady;
    if (step) {
      Require(accepted == (taken < 3 && type == steps[taken]), "a join step out of its turn");
      if (accepted) ++taken;
    } else {
      Require(accepted == (playing || type == kMsgViewPosition || type == kMsgScreenSize),
              "a request taken before the player plays");
    }
    Require((player.join == TPlayerJoin::Playing) == (taken == 3), "playing without every step");
  }
  Require(!TakeJoinStep(nullptr, kMsgInitAck), "a request of no player");
  return 0;
}
