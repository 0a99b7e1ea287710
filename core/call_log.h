// The call record: stand-in classes and the shell's steps note the calls they get, so that tests
// can check the order of start-up, loading, frames, ticks and shut-down.
#pragma once

#include <string>
#include <vector>

// Notes one call ("CMap(world.000,64,64)") while recording is on; does nothing otherwise, so
// the game itself never keeps the record.
void RecordCall(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Recording is off at start. Turning it on starts an empty record.
void SetCallRecording(bool on);
bool CallRecording();
// The calls noted since recording was turned on (or cleared), oldest first.
std::vector<std::string> RecordedCalls();
void ClearRecordedCalls();
