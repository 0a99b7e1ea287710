// The loading sequence that builds every manager, and the single-player and multiplayer start.
#pragma once

#include <cstdint>
#include <vector>

// One step of the loading sequence: its status text and what it builds.
struct TLoadingRow {
  const char* status;
  void (*run)();
};
// The rows in order (the multiplayer row is among them and does nothing in a single-player
// game; the time of day starts where the clock's row says).
const std::vector<TLoadingRow>& LoadingRows();

// The two halves of the sequence.
void LoadGameData1();
void LoadGameData2();
void StartSinglePlayer();
void StartMultiPlayer();

// The multiplayer client's waits inside the multiplayer row: the player number and the init data.
void ClientJoinWaits();
// The join waits give up after this long since the first wait.
constexpr uint32_t kJoinTimeoutMs = 120000;
