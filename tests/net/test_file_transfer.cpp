// The file transfer between two machines of a loopback session (packets, acknowledgements,
// what the receiver takes and refuses) and the file bundle (its bytes, round trip and the
// bundles it refuses).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tests/net/net_fixture.h"
#include "tests/support/file_text.h"

namespace {

using nettest::Le32;
using nettest::Machine;

// Moves files between two machines by hand, one packet at a time. The server's QueueFile takes a
// file's bytes, Pump sends the first packet, the client's ReceivePacket stores it and answers, and
// Acknowledge on the server sends the next. A packet is five 32-bit numbers, which this struct
// mirrors, and then the payload. Further tests give a lone receiver packets it must refuse, or
// pack files into a bundle and unpack it. Both machines work in one folder, so what arrives needs
// another name than its source.
struct PacketHead {
  int type, kind, id, position, size;
  bool operator==(const PacketHead&) const = default;
};
// Copies 20 bytes without looking at the length, so p must hold a whole header. In a first packet
// the position is the size of the whole file, since its bytes start at 0 anyway; in later ones it
// is where the payload belongs.
PacketHead Head(const std::vector<uint8_t>& p) {
  int32_t f[5];
  std::memcpy(f, p.data(), 20);
  return {f[0] & 0xFFFF, f[1], f[2], f[3], f[4]};
}

// A pattern in which a payload from the wrong place or file shows: with seed 5, byte 0 is 5 and
// byte 500 is (3500 + 5) & 255 = 177. Two different seeds below 256 differ in every byte.
std::string Bytes(size_t n, int seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i)
    s[i] = static_cast<char>((i * 7 + static_cast<size_t>(seed)) & 0xFF);
  return s;
}

class Transfers : public nettest::NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    // Must follow the base SetUp, which puts the limit back to 0. With 548 a packet carries at
    // most 500 bytes of payload.
    plat::SetNetMaxMessageForTest(548);
  }
  // Queues the file from the server to the client.
  void Queue(Machine& server, Machine& client, const std::string& name, int kind) {
    FILE* file = plat::OpenFile(name, "rb");
    ASSERT_NE(file, nullptr);
    // Away from the start, to show that the whole file is queued whatever its position and that
    // the position is put back.
    std::fseek(file, 3, SEEK_SET);
    EXPECT_EQ(server.transfer->QueueFile(file, name.c_str(), kind, client.id), 1);
    EXPECT_EQ(std::ftell(file), 3) << "the file keeps its position";
    std::fclose(file);
  }
  // Runs the transfer to its end: the server pumps, the client takes each packet and its
  // acknowledgement goes back. The packets as they went.
  std::vector<std::vector<uint8_t>> Run(Machine& server, Machine& client) {
    std::vector<std::vector<uint8_t>> packets;
    // Starts the first packet; the later ones are sent by Acknowledge, with no Pump after it.
    server.transfer->Pump();
    for (bool last = false; !last;) {
      std::vector<uint8_t> packet, ack;
      uint32_t from = 0;
      if (!client.Next(&packet, &from)) break;
      packets.push_back(packet);
      PacketHead head = Head(packet);
      // A file of up to 500 bytes goes in one first packet and no last one follows; its position,
      // the file's size, then equals its payload size.
      last = head.type == kMsgTransferLast ||
             (head.type == kMsgTransferFirst && head.position == head.size);
      server.transfer->Pump();  // nothing goes before the acknowledgement
      client.transfer->ReceivePacket(packet.data(), packet.size(), from);
      if (!server.Next(&ack, &from)) break;
      // An acknowledgement is 8 bytes: type 35 and the transfer's id, which stands at bytes 8 to
      // 11 of the packet.
      EXPECT_EQ(ack,
                (std::vector<uint8_t>{35, 0, 0, 0, packet[8], packet[9], packet[10], packet[11]}));
      server.transfer->Acknowledge(ack.data(), ack.size(), from);
    }
    std::vector<uint8_t> stray(64);
    uint32_t size = 64, from = 0;
    // A packet sent by the early Pump in the loop would leave one too many waiting here.
    EXPECT_EQ(client.session->Receive(stray.data(), &size, &from), plat::NetResult::NoMessages)
        << "one packet per ack";
    return packets;
  }
};

TEST_F(Transfers, AFileGoesInPacketsOfThePayloadEachAfterTheLastWasAcknowledged) {
  Machine& server = Server();
  Machine& client = JoinedClient(server);
  // Sizes on both sides of one and two full payloads. 1001 bytes go as 500 at 0, 500 at 500 and 1
  // at 1000; an empty file still needs one packet, without which the receiver would never finish
  // it.
  struct Case {
    size_t size;
    std::vector<PacketHead> heads;  // ids filled in below
  } cases[] = {
      {0, {{33, 1, 0, 0, 0}}},
      {1, {{33, 1, 0, 1, 1}}},
      {500, {{33, 1, 0, 500, 500}}},
      {501, {{33, 1, 0, 501, 500}, {34, 1, 0, 500, 1}}},
      {1000, {{33, 1, 0, 1000, 500}, {34, 1, 0, 500, 500}}},
      {1001, {{33, 1, 0, 1001, 500}, {32, 1, 0, 500, 500}, {34, 1, 0, 1000, 1}}},
  };
  int id = 0;
  for (Case& c : cases) {
    ++id;
    std::string source = Bytes(c.size, id);
    ASSERT_TRUE(testsupport::Put("source.bin", source));
    // A receiver takes each kind once, so every case needs a new one; SetSession is repeated
    // because Machine's constructor did it for the old object. The server's transfer stays, and so
    // its ids count up from 1 to 6.
    client.transfer = std::make_unique<CFileTransfer>();
    client.transfer->SetSession(client.session.get());
    Queue(server, client, "source.bin", kTransferWorldDelta);
    std::vector<PacketHead> heads;
    for (const auto& p : Run(server, client)) {
      heads.push_back(Head(p));
      EXPECT_EQ(p.size(), 20u + static_cast<size_t>(heads.back().size));
    }
    for (PacketHead& h : c.heads) h.id = id;
    EXPECT_EQ(heads, c.heads) << c.size;
    EXPECT_EQ(client.transfer->deltaReceived, 1) << c.size;
    EXPECT_EQ(testsupport::Slurp("delta.000"), source) << c.size;
  }
}

TEST_F(Transfers, The1200ByteExampleAt548GoesAsThreeExactPackets) {
  Machine& server = Server();
  Machine& client = JoinedClient(server);
  std::string source = Bytes(1200, 5);
  ASSERT_TRUE(testsupport::Put("delta.src", source));
  Queue(server, client, "delta.src", kTransferWorldDelta);
  auto packets = Run(server, client);
  ASSERT_EQ(packets.size(), 3u);
  auto head = [](std::vector<uint8_t> p) {
    return std::vector<uint8_t>(p.begin(), p.begin() + 20);
  };
  // Little-endian: 0x21 is 33, a first packet; then kind 1, id 1, B0 04 = 0x04B0 = 1200 for the
  // whole file, and F4 01 = 500 bytes of payload.
  EXPECT_EQ(head(packets[0]), (std::vector<uint8_t>{0x21, 0, 0,    0, 1, 0, 0,    0, 1, 0,
                                                    0,    0, 0xB0, 4, 0, 0, 0xF4, 1, 0, 0}));
  EXPECT_EQ(head(packets[1]), (std::vector<uint8_t>{0x20, 0, 0,    0, 1, 0, 0,    0, 1, 0,
                                                    0,    0, 0xF4, 1, 0, 0, 0xF4, 1, 0, 0}));
  // 0x22 is 34, the last packet: E8 03 = 1000 is its place and C8 = 200 the rest, 1200 - 1000.
  EXPECT_EQ(head(packets[2]), (std::vector<uint8_t>{0x22, 0, 0,    0, 1, 0, 0,    0, 1, 0,
                                                    0,    0, 0xE8, 3, 0, 0, 0xC8, 0, 0, 0}));
  EXPECT_EQ(std::string(packets[1].begin() + 20, packets[1].end()), source.substr(500, 500));
  EXPECT_EQ(testsupport::Slurp("delta.000"), source);
  EXPECT_EQ(client.transfer->deltaReceived, 1);
  EXPECT_TRUE(client.transfer->Completed(kTransferWorldDelta));
}

TEST_F(Transfers, TheMasterBundleIsUnpackedOnArrival) {
  Machine& server = Server();
  Machine& client = JoinedClient(server);
  ASSERT_TRUE(plat::MakeFolder("src") && plat::MakeFolder("static"));
  ASSERT_TRUE(testsupport::Put("src/npc.txt", Bytes(700, 1)));
  ASSERT_TRUE(testsupport::Put("src/inv.bin", Bytes(90, 2)));
  FILE* files[2] = {plat::OpenFile("src/npc.txt", "rb"), plat::OpenFile("src/inv.bin", "rb")};
  const char* names[2] = {"npclist.dat", "static\\inventb.000"};
  PackFiles("master.ini", files, names, 2);
  for (FILE* f : files) std::fclose(f);
  std::vector<std::string> statuses;
  // The hook's lambda captures nothing, so it reaches the list of this test through a static
  // pointer.
  static std::vector<std::string>* sStatuses;
  sStatuses = &statuses;
  client.transfer->SetStatusHook([](const char* text) { sStatuses->push_back(text); });
  Queue(server, client, "master.ini", kTransferMasterBundle);
  // Two table entries of 264 bytes after a count of 4 make 532, and 700 + 90 bytes of data bring
  // it to 1322: packets of 500, 500 and 322.
  EXPECT_EQ(Run(server, client).size(), 3u);
  EXPECT_EQ(client.transfer->initDataReceived, 1);
  EXPECT_EQ(client.transfer->deltaReceived, 0);
  EXPECT_EQ(testsupport::Slurp("npclist.dat"), Bytes(700, 1));
  EXPECT_EQ(testsupport::Slurp("static/inventb.000"), Bytes(90, 2));
  EXPECT_EQ(statuses,
            (std::vector<std::string>{"Received 500 of 1322 bytes", "Received 1000 of 1322 bytes",
                                      "Received 1322 of 1322 bytes"}));
}

TEST_F(Transfers, TransfersOfOneFileShareItsBytesOnlyWhileTheyAreTheSame) {
  Machine& server = Server();
  Machine& a = JoinedClient(server);
  Machine& b = JoinedClient(server);
  ASSERT_TRUE(testsupport::Put("master.ini", Bytes(600, 1)));
  Queue(server, a, "master.ini", kTransferWorldDelta);
  Queue(server, b, "master.ini", kTransferWorldDelta);
  // Same name, new bytes: the two transfers queued before must keep the old ones, and the third
  // must not be given them.
  ASSERT_TRUE(testsupport::Put("master.ini", Bytes(600, 2)));
  Queue(server, b, "master.ini", kTransferMasterBundle);
  ASSERT_EQ(server.transfer->GetOutgoingCount(), 3);
  // The first finishes and goes; the second still has the bytes.
  Run(server, a);
  // The Pump in Run also sent the first packets of b's two transfers; they wait in b's queue,
  // unacknowledged, and are looked at below.
  EXPECT_EQ(server.transfer->GetOutgoingCount(), 2);
  EXPECT_EQ(testsupport::Slurp("delta.000"), Bytes(600, 1));
  ASSERT_TRUE(plat::RemoveFile("delta.000"));
  std::vector<uint8_t> packet;
  uint32_t from = 0;
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(b.Next(&packet, &from));
    int kind = Head(packet).kind;
    b.transfer->ReceivePacket(packet.data(), packet.size(), from);
    std::string expected = Bytes(600, kind == kTransferWorldDelta ? 1 : 2).substr(0, 500);
    EXPECT_EQ(std::string(packet.begin() + 20, packet.end()), expected) << kind;
  }
}

TEST_F(Transfers, AcknowledgementsAreMatchedByTransferAndPlayer) {
  Machine& server = Server();
  Machine& client = JoinedClient(server);
  Machine& other = JoinedClient(server);
  ASSERT_TRUE(testsupport::Put("f.bin", Bytes(1200, 3)));
  Queue(server, client, "f.bin", kTransferWorldDelta);
  auto ack = [](int32_t id) {
    std::vector<uint8_t> a = Le32({35, id});
    return a;
  };
  auto lastLine = [] {
    auto lines = DebugLogLines();
    return lines.empty() ? std::string() : lines.back();
  };
  // Nothing is in flight yet: an acknowledgement moves nothing.
  server.transfer->Acknowledge(ack(1).data(), 8, client.id);
  // The id is known, but its first packet goes out only with the Pump below.
  EXPECT_EQ(lastLine(), "Refused an acknowledgement of transfer 1: no packet of it waits for one");
  server.transfer->Pump();
  std::vector<uint8_t> packet;
  uint32_t from = 0;
  ASSERT_TRUE(client.Next(&packet, &from));
  // The right id from the wrong player, an id never given out, and 4 bytes where 8 are needed.
  // None may count as the answer to the packet under way.
  struct Case {
    std::vector<uint8_t> bytes;
    uint32_t from;
    const char* line;
  } cases[] = {
      {ack(1), other.id,
       "Refused an acknowledgement of transfer 1 from player 3: it went to player 2"},
      {ack(7), client.id,
       "Received acknowledge transfer but don't know what it's talking about !!!"},
      {{35, 0, 0, 0}, client.id, "Refused an acknowledgement of 4 bytes from player 2"},
  };
  for (const Case& c : cases) {
    server.transfer->Acknowledge(c.bytes.data(), c.bytes.size(), c.from);
    EXPECT_EQ(lastLine(), c.line);
  }
  server.transfer->Pump();
  std::vector<uint8_t> none(64);
  uint32_t size = 64;
  EXPECT_EQ(client.session->Receive(none.data(), &size, &from), plat::NetResult::NoMessages);
  // The right one moves the transfer on; once it is finished its id is old.
  server.transfer->Acknowledge(ack(1).data(), 8, client.id);
  ASSERT_TRUE(client.Next(&packet, &from));
  EXPECT_EQ(Head(packet).type, kMsgTransferMiddle);
  // First round: the middle packet is acknowledged and the last comes. Second: the last is
  // acknowledged and the list is empty, so the check must stand before Next, which would wait for
  // a packet that never comes.
  for (;;) {
    server.transfer->Acknowledge(ack(1).data(), 8, client.id);
    if (server.transfer->GetOutgoingCount() == 0) break;
    ASSERT_TRUE(client.Next(&packet, &from));
  }
  server.transfer->Acknowledge(ack(1).data(), 8, client.id);
  EXPECT_EQ(lastLine(), "Received acknowledge transfer for old id which was already finished");
}

TEST_F(Transfers, AFailedSendIsTriedAgainAndATransferToAGonePlayerIsDropped) {
  Machine& server = Server();
  Machine& client = JoinedClient(server);
  ASSERT_TRUE(testsupport::Put("f.bin", "abc"));
  FILE* file = plat::OpenFile("f.bin", "rb");
  server.transfer->QueueFile(file, "f.bin", kTransferWorldDelta, 77);  // no such player
  std::fclose(file);
  auto failures = [] {
    auto lines = DebugLogLines();
    return std::count(lines.begin(), lines.end(), "Transfer packet didn't go through");
  };
  server.transfer->Pump();
  server.transfer->Pump();
  EXPECT_EQ(failures(), 2);
  EXPECT_EQ(server.transfer->GetOutgoingCount(), 1);

  Queue(server, client, "f.bin", kTransferWorldDelta);
  hub_.DropLinks(2);
  // Waits until the server has taken in that the player is gone; Pump drops the transfer on that
  // and not on a failed send, which is why the one to player 77 remains.
  SystemMessage(server, plat::kNetSysPlayerGone);
  server.transfer->Pump();
  EXPECT_EQ(server.transfer->GetOutgoingCount(), 1) << "the transfer to the gone player is dropped";
  auto lines = DebugLogLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Transfer dropped: its player is gone"),
            lines.end());
}

TEST_F(Transfers, AReceiverRefusesPacketsOutsideItsTransfer) {
  gDirectPlay = nullptr;  // acknowledgements go nowhere
  CFileTransfer receiver;
  auto packet = [](int type, int kind, int id, int position, int size, std::vector<uint8_t> bytes) {
    std::vector<uint8_t> p = Le32({type, kind, id, position, size});
    p.insert(p.end(), bytes.begin(), bytes.end());
    return p;
  };
  auto take = [&](const std::vector<uint8_t>& p, uint32_t from = 1) {
    receiver.ReceivePacket(p.data(), p.size(), from);
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } refused[] = {
      {"a middle packet first", packet(32, 1, 1, 0, 2, {1, 2})},
      {"a last packet first", packet(34, 1, 1, 0, 2, {1, 2})},
      {"a kind no transfer has", packet(33, 2, 1, 2, 2, {1, 2})},
      {"a size beyond what a machine takes", packet(33, 1, 1, kMaxTransferSize + 1, 0, {})},
      {"a negative size", packet(33, 1, 1, -5, 0, {})},
      {"a payload longer than what came", packet(33, 1, 1, 100, 100, {1, 2, 3})},
      {"a negative payload", packet(33, 1, 1, 100, -1, {})},
      {"a packet shorter than its header", {33, 0, 0, 0, 1}},
  };
  for (const Case& c : refused) {
    take(c.bytes);
    EXPECT_EQ(receiver.GetIncomingCount(), 0) << c.what;
  }
  // A transfer of 6 bytes under way: only its next bytes, from its sender, of its kind.
  take(packet(33, 1, 5, 6, 2, {'a', 'b'}));
  ASSERT_EQ(receiver.GetIncomingCount(), 1);
  // In turn: the first packet again, another kind, a gap (4 where 2 is next), 2 + 5 = 7 bytes in a
  // file of 6, and a second transfer of the kind. Their x and y would show in the finished file.
  for (const auto& bad :
       {packet(33, 1, 5, 6, 2, {'x', 'x'}), packet(32, 0, 5, 2, 2, {'x', 'x'}),
        packet(32, 1, 5, 4, 2, {'x', 'x'}), packet(32, 1, 5, 2, 5, {'x', 'x', 'x', 'x', 'x'}),
        packet(33, 1, 6, 3, 1, {'y'})})
    take(bad);
  take(packet(32, 1, 5, 2, 2, {'x', 'x'}), 2);  // another sender
  // A last packet before the end completes nothing; the file is whole only with every byte.
  take(packet(34, 1, 5, 2, 2, {'c', 'd'}));
  // Its bytes were stored, as the file below shows, but 4 of 6 are not the whole.
  EXPECT_EQ(receiver.deltaReceived, 0);
  EXPECT_EQ(receiver.GetIncomingCount(), 1);
  take(packet(34, 1, 5, 4, 2, {'e', 'f'}));
  EXPECT_EQ(receiver.deltaReceived, 1);
  EXPECT_EQ(testsupport::Slurp("delta.000"), "abcdef");
  EXPECT_EQ(receiver.GetIncomingCount(), 0);
  // A kind is taken once.
  take(packet(33, 1, 9, 1, 1, {'z'}));
  EXPECT_EQ(receiver.GetIncomingCount(), 0);
  EXPECT_EQ(testsupport::Slurp("delta.000"), "abcdef");
}

class Bundles : public nettest::NetTest {};

TEST_F(Bundles, OneFileMakesTheExactBytesAndNoneMakesFour) {
  ASSERT_TRUE(testsupport::Put("a.txt", "abc"));
  FILE* file = plat::OpenFile("a.txt", "rb");
  const char* name = "a.txt";
  PackFiles("one.bnd", &file, &name, 1);
  std::fclose(file);
  // Count 1, size 3, place 0x010C = 268 (4 + 8 + 256), then the name. The length 17 is given
  // because the text holds zero bytes, at which a plain literal would end.
  std::string expected("\x01\0\0\0\x03\0\0\0\x0C\x01\0\0a.txt", 17);
  expected.append(256 - 5, '\0');
  expected += "abc";
  EXPECT_EQ(testsupport::Slurp("one.bnd"), expected);
  EXPECT_EQ(expected.size(), 271u);

  PackFiles("none.bnd", nullptr, nullptr, 0);
  EXPECT_EQ(testsupport::Slurp("none.bnd"), std::string(4, '\0'));
  const char* const anything[] = {"a.txt"};
  EXPECT_EQ(UnpackFiles(reinterpret_cast<const uint8_t*>("\0\0\0\0"), 4, anything), 0);
}

TEST_F(Bundles, FilesComeBackWholeUnderTheNamesTheBundleMayCarry) {
  ASSERT_TRUE(plat::MakeFolder("src") && plat::MakeFolder("static"));
  // The first three names may be unpacked; the fourth is not on the list, and the others lead out
  // of the folder by way of a parent, a root or a drive.
  struct File {
    const char* stored;
    const char* source;
    std::string bytes;
  } files[] = {{"npclist.dat", "src/1", Bytes(300, 1)},  {"static\\oinventi.000", "src/2", ""},
               {"PREDICT.TMP", "src/3", Bytes(28, 3)},   {"options.000", "src/4", "not this"},
               {"..\\npclist.dat", "src/5", "nor this"}, {"/tmp/x", "src/6", "nor this"},
               {"c:npclist.dat", "src/7", "nor this"}};
  std::vector<FILE*> open;
  std::vector<const char*> names;
  for (const File& f : files) {
    ASSERT_TRUE(testsupport::Put(f.source, f.bytes));
    open.push_back(plat::OpenFile(f.source, "rb"));
    names.push_back(f.stored);
  }
  PackFiles("master.ini", open.data(), names.data(), static_cast<int>(open.size()));
  for (FILE* f : open) std::fclose(f);
  std::vector<uint8_t> bundle;
  ASSERT_TRUE(plat::ReadWholeFile("master.ini", bundle));
  // Entries with other names are passed over and do not spoil the bundle; the empty file counts as
  // one of the 3.
  EXPECT_EQ(UnpackFiles(bundle.data(), bundle.size(), kMasterBundleNames), 3);
  EXPECT_EQ(testsupport::Slurp("npclist.dat"), files[0].bytes);
  EXPECT_EQ(testsupport::Slurp("static/oinventi.000"), "");
  EXPECT_EQ(testsupport::Slurp("PREDICT.TMP"), files[2].bytes);
  EXPECT_EQ(testsupport::Slurp("options.000"), "<missing>");
  // The inventory bundle carries the store files alone.
  ASSERT_TRUE(plat::RemoveFile("npclist.dat"));
  EXPECT_EQ(UnpackFiles(bundle.data(), bundle.size(), kInventoryBundleNames), 1);
  EXPECT_EQ(testsupport::Slurp("npclist.dat"), "<missing>");
}

TEST_F(Bundles, ADamagedTableWritesNothing) {
  auto bundle = [](int32_t count, std::vector<std::pair<int32_t, std::string>> entries,
                   size_t data) {
    std::vector<uint8_t> b = Le32({count});
    for (auto& [size, name] : entries) {
      auto head = Le32({size, 0});
      b.insert(b.end(), head.begin(), head.end());
      std::string field = name;
      field.resize(256, '\0');
      b.insert(b.end(), field.begin(), field.end());
    }
    b.resize(b.size() + data, 'd');
    return b;
  };
  // Several begin with a good npclist.dat, which may not be written either: the table is judged
  // whole before the first file is made. Three entries would need 4 + 3 * 264 = 796 bytes and 278
  // came; sizes of 6 + 5 ask for 11 of 10 bytes.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"too short for a count", {1, 0}},
      {"a negative count", bundle(-1, {}, 0)},
      {"more entries than the bytes hold", bundle(3, {{1, "npclist.dat"}}, 10)},
      {"a huge count", bundle(0x7FFFFFFF, {{1, "npclist.dat"}}, 10)},
      {"a negative size", bundle(2, {{1, "npclist.dat"}, {-1, "predict.tmp"}}, 10)},
      {"sizes beyond the data", bundle(2, {{6, "npclist.dat"}, {5, "predict.tmp"}}, 10)},
      {"a name without its end", bundle(1, {{1, std::string(256, 'n')}}, 1)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UnpackFiles(c.bytes.data(), c.bytes.size(), kMasterBundleNames), -1) << c.what;
    EXPECT_EQ(testsupport::Slurp("npclist.dat"), "<missing>") << c.what;
  }
  // 6 + 4 uses exactly the 10 bytes, which is still allowed.
  auto fine = bundle(2, {{6, "npclist.dat"}, {4, "predict.tmp"}}, 10);
  EXPECT_EQ(UnpackFiles(fine.data(), fine.size(), kMasterBundleNames), 2);
  EXPECT_EQ(testsupport::Slurp("npclist.dat"), "dddddd");
}

}  // namespace
