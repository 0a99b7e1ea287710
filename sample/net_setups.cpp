// The console command files that set a network game up: "nethost.txt" makes this machine the
// server of a session for two, "netjoin.txt" finds a session and joins the first one found.
#include "sample/sample_world.h"

namespace sample {

namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

}  // namespace

void AddNetworkSetups(CSampleOutput& output) {
  output.Add(kSampleHostSetup, Bytes("connect 0\ncreate session 2,sample\nrun\n"));
  output.Add(kSampleJoinSetup, Bytes("connect 0\nlist sessions\njoin session 0\nrun\n"));
}

}  // namespace sample
