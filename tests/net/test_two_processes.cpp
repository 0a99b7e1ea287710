// Two processes of this machine in one TCP session: the client finds the server by its search
// port, joins, and takes a bundle and a megabyte whole; a server killed in the middle of a
// transfer is reported once and the client goes on.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/files.h"
#include "platform/process.h"
#include "tests/support/file_text.h"
#include "tests/support/temp_folder.h"

namespace {

const std::string kPeer = std::string(RYN_TEST_HELPERS) + "/net_peer";

std::unique_ptr<plat::Process> Start(std::vector<std::string> args, const std::string& folder) {
  std::string error;
  auto process = plat::StartProcess({kPeer, std::move(args), folder}, &error);
  EXPECT_NE(process, nullptr) << error;
  return process;
}

// The file's text once it exists (waiting up to half a minute for it: a loaded machine may be
// slow to start the peers), else "".
std::string WaitForFile(const std::string& name) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < until) {
    std::string text = testsupport::Slurp(name);
    if (text != "<missing>") return text;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return "";
}

class TwoProcesses : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(plat::MakeFolder("host") && plat::MakeFolder("client")); }
  testsupport::TempFolder folder_;
};

TEST_F(TwoProcesses, AClientFindsAndJoinsTheServerAndTakesABundleAndAMegabyteWhole) {
  auto host = Start({"host", "65536", "1048576"}, "host");
  std::string port = WaitForFile("host/port");
  ASSERT_FALSE(port.empty());
  auto client = Start({"client", port}, "client");
  ASSERT_NE(client, nullptr);
  ASSERT_EQ(client->Wait(30000), plat::ProcessState::Exited);
  EXPECT_EQ(client->ExitCode(), 0);
  EXPECT_EQ(testsupport::Slurp("client/result"), "player 1 joined as 2");
  EXPECT_EQ(testsupport::Slurp("client/npclist.dat"), testsupport::Slurp("host/src/npclist.dat"));
  EXPECT_EQ(testsupport::Slurp("client/static/inventb.000"),
            testsupport::Slurp("host/src/inventb.000"));
  EXPECT_EQ(testsupport::Slurp("client/predict.tmp"), testsupport::Slurp("host/src/predict.tmp"));
  std::string big = testsupport::Slurp("host/big.bin");
  EXPECT_EQ(big.size(), 1048576u);
  EXPECT_TRUE(testsupport::Slurp("client/delta.000") == big) << "the megabyte arrived whole";
  // The server ends once its client has left.
  ASSERT_EQ(host->Wait(10000), plat::ProcessState::Exited);
  EXPECT_EQ(host->ExitCode(), 0);
}

TEST_F(TwoProcesses, AServerKilledInTheMiddleOfATransferIsLostOnceAndTheClientGoesOn) {
  auto host = Start({"host-stall", "548", "1048576"}, "host");
  std::string port = WaitForFile("host/port");
  ASSERT_FALSE(port.empty());
  auto client = Start({"client-lost", port}, "client");
  ASSERT_EQ(WaitForFile("host/midway"), "100");
  host->Terminate();
  ASSERT_EQ(client->Wait(30000), plat::ProcessState::Exited);
  EXPECT_EQ(client->ExitCode(), 0);
  EXPECT_EQ(testsupport::Slurp("client/result"), "lost 1 boxes 1 delta 0");
  EXPECT_EQ(testsupport::Slurp("client/delta.000"), "<missing>");
}

}  // namespace
