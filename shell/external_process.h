// Outside programs the game starts and waits for (the picture-data converter, the capture
// image converter).
#pragma once

#include <string>
#include <vector>

// Starts the program (a path relative to the game's folder) with the arguments as they stand,
// in the child's working folder (empty: the game's), and waits for it to end. A program that
// cannot be started gives the notice "Can't start external process:<reason>". True when it
// started and ended with exit code 0.
bool RunExternalProcess(const std::string& program, const std::vector<std::string>& args,
                        const std::string& folder);
