// The loading sequence that builds every manager, and the single-player and multiplayer start.
#pragma once

#include <cstdint>

// The two halves of the sequence.
void LoadGameData1();
void LoadGameData2();
void StartSinglePlayer();
void StartMultiPlayer();

// The multiplayer client's waits inside the multiplayer row: the player number and the init data.
void ClientJoinWaits();
// The join waits give up after this long since the first wait.
constexpr uint32_t kJoinTimeoutMs = 120000;
