// CD audio commands: the drive's command strings (there is no drive here: they do nothing).
#pragma once

// Sends a command string such as "stop cdaudio"; 0 on success, else an error.
int SendCdCommand(const char* command);
