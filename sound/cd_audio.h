// CD audio commands (a stand-in until CD audio is built: there is no CD drive).
#pragma once

// Sends a command string such as "stop cdaudio"; 0 on success, else an error.
int SendCdCommand(const char* command);
