// The network layer's bytes: frames cut alike however the bytes come, and the system frames,
// searches and answers that a reader takes or refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/net/wire.h"

namespace {

namespace wire = plat::wire;

// Feeds the stream to one reader in pieces of chunk bytes and returns each frame it gives as
// "kind:body", so that results for different cuts compare as plain strings. The reader's limit for
// a data frame is 16 bytes. fault receives what the reader reports at the end, null when the
// stream was good.
std::vector<std::string> Cut(const std::vector<uint8_t>& stream, size_t chunk, const char** fault) {
  wire::FrameReader reader(16);
  std::vector<std::string> frames;
  // The loop does not stop at a fault: the rest of the stream is still fed, which is how the tests
  // see that a faulted reader gives nothing more. The last piece may be shorter than chunk.
  for (size_t at = 0; at < stream.size(); at += chunk) {
    reader.Feed(stream.data() + at, std::min(chunk, stream.size() - at),
                [&](wire::FrameKind kind, const uint8_t* body, size_t size) {
                  frames.push_back(std::to_string(static_cast<int>(kind)) + ":" +
                                   std::string(reinterpret_cast<const char*>(body), size));
                  return true;
                });
  }
  *fault = reader.Fault();
  return frames;
}

TEST(Wire, FramesAreTheSameHoweverTheBytesAreCutAndAFaultStopsThemForGood) {
  std::vector<uint8_t> stream;
  // The middle text is exactly 16 bytes long, the largest data frame this reader takes; the fault
  // table below has 17.
  for (const char* text : {"a", "sixteen bytes!!!", "bc"})
    wire::AppendFrame(stream, wire::FrameKind::Data, text, strlen(text));
  wire::AppendFrame(stream, wire::FrameKind::System, "\x05", 1);
  const std::vector<std::string> expected = {"0:a", "0:sixteen bytes!!!", "0:bc", "1:\x05"};
  // A header is five bytes, four of length with the lowest first and one of kind, so pieces of 1
  // and 3 split headers, while pieces of 7 end in one frame and begin in the next.
  for (size_t chunk : {stream.size(), size_t{1}, size_t{3}, size_t{7}}) {
    const char* fault = nullptr;
    EXPECT_EQ(Cut(stream, chunk, &fault), expected) << chunk;
    EXPECT_EQ(fault, nullptr);
  }
  struct Case {
    const char* what;
    std::vector<uint8_t> header;
  } faults[] = {
      {"a data frame over the limit", {17, 0, 0, 0, 0}},
      {"an empty data frame", {0, 0, 0, 0, 0}},
      {"a system frame over its limit", {81, 0, 0, 0, 1}},
      {"an unknown kind", {1, 0, 0, 0, 2}},
      {"a length of four gigabytes", {0xFF, 0xFF, 0xFF, 0xFF, 0}},
  };
  for (const Case& c : faults) {
    std::vector<uint8_t> bad = stream;
    // The first frame takes 6 bytes, 5 of header and the letter "a", so the bad header lands
    // exactly on a frame boundary.
    bad.insert(bad.begin() + 6, c.header.begin(), c.header.end());  // after the first frame
    // A well-formed frame "z" closes the stream. If the reader found its footing again after the
    // fault, "0:z" would show up in the result.
    bad.insert(bad.end(), {1, 0, 0, 0, 0, 'z'});
    for (size_t chunk : {bad.size(), size_t{1}}) {
      const char* fault = nullptr;
      EXPECT_EQ(Cut(bad, chunk, &fault), std::vector<std::string>{"0:a"}) << c.what;
      EXPECT_NE(fault, nullptr) << c.what;
    }
  }
  // A frame the session refuses is a fault too: nothing after it is given, whole or in pieces.
  for (size_t chunk : {stream.size(), size_t{1}}) {
    wire::FrameReader reader(16);
    int given = 0;
    // The callback accepts the first frame and refuses the second by returning false. The stream
    // holds four frames, so a count above 2 would mean that frames were given after the refusal.
    for (size_t at = 0; at < stream.size(); at += chunk)
      reader.Feed(stream.data() + at, std::min(chunk, stream.size() - at),
                  [&](wire::FrameKind, const uint8_t*, size_t) { return ++given < 2; });
    EXPECT_EQ(given, 2) << chunk;
    EXPECT_NE(reader.Fault(), nullptr) << chunk;
  }
}

TEST(Wire, SystemFramesSearchesAndAnswersAreTakenOnlyWhole) {
  auto parse = [](std::vector<uint8_t> body) {
    wire::SystemFrame frame;
    return wire::ParseSystem(body.data(), body.size(), &frame);
  };
  // This accept is the model for the refused ones below: type 2, the id in four bytes, then 548 as
  // 0x24, 2, 0, 0. Each variant departs from it in one respect, for instance id 1, or a largest
  // message of 65537.
  wire::SystemFrame accept;
  accept.type = wire::SystemType::Accept;
  accept.id = 2;
  accept.maxMessage = 548;
  std::vector<uint8_t> good = wire::EncodeSystem(accept);
  EXPECT_TRUE(parse(good));
  struct Case {
    const char* what;
    std::vector<uint8_t> body;
  } refused[] = {
      {"an accept naming the server's id", {2, 1, 0, 0, 0, 0x24, 2, 0, 0}},
      {"an accept of messages over the largest", {2, 2, 0, 0, 0, 1, 0, 1, 0}},
      {"an accept a byte short", {2, 2, 0, 0, 0, 0x24, 2, 0}},
      {"an accept a byte long", {2, 2, 0, 0, 0, 0x24, 2, 0, 0, 0}},
      {"a refusal of no known reason", {3, 5}},
      {"a player name longer than it says", {4, 2, 'a'}},
      {"a player name with a line break", {4, 2, 'a', '\n'}},
      {"a player name over the longest",
       [] {
         // Type 4, length 64 and 64 letters make 66 bytes. The length agrees with the bytes
         // present, so only the limit on names can refuse it.
         std::vector<uint8_t> b = {4, 64};
         b.resize(66, 'n');
         return b;
       }()},
      {"a heartbeat with a tail", {5, 0}},
      {"no known type", {9}},
  };
  for (const Case& c : refused) EXPECT_FALSE(parse(c.body)) << c.what;
  wire::SystemFrame hello;
  hello.type = wire::SystemType::Hello;
  std::vector<uint8_t> helloBytes = wire::EncodeSystem(hello);
  EXPECT_TRUE(parse(helloBytes));
  helloBytes.pop_back();
  EXPECT_FALSE(parse(helloBytes)) << "a hello a byte short";

  plat::NetAppId app{7};
  std::vector<uint8_t> search = wire::EncodeSearch(app);
  plat::NetAppId read{};
  EXPECT_EQ(search.size(), wire::kDatagramSize);
  EXPECT_TRUE(wire::ParseSearch(search.data(), search.size(), &read));
  EXPECT_EQ(read, app);
  EXPECT_FALSE(wire::ParseSearch(search.data(), search.size() - 1, &read))
      << "a short search is not answered";

  wire::Advert advert;
  advert.app = app;
  advert.players = 2;
  advert.maxPlayers = 4;
  advert.port = 4000;
  advert.name = "Evening";
  std::vector<uint8_t> bytes = wire::EncodeAdvert(advert);
  EXPECT_LE(bytes.size(), wire::kDatagramSize);
  wire::Advert back;
  ASSERT_TRUE(wire::ParseAdvert(bytes.data(), bytes.size(), &back));
  EXPECT_EQ(back.name, "Evening");
  // Changes one byte in a copy of the good advert and parses that, so each refusal below has a
  // single cause. It parses into back, so back must be checked before the first call.
  auto with = [&](size_t at, uint8_t value) {
    std::vector<uint8_t> b = bytes;
    b[at] = value;
    return wire::ParseAdvert(b.data(), b.size(), &back);
  };
  EXPECT_FALSE(with(38, 5)) << "more players than room";
  EXPECT_FALSE(with(39, 9)) << "room for more than eight";
  // "Evening" has 7 letters, so a length of 8 reaches one byte past the end.
  EXPECT_FALSE(with(42, 8)) << "a name length past the bytes that came";
  EXPECT_FALSE(with(43, 0)) << "a NUL in the name";
  EXPECT_FALSE(wire::ParseAdvert(bytes.data(), bytes.size() - 1, &back));
}

}  // namespace
