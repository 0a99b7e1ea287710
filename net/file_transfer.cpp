// The file transfer (stop and wait, one packet per acknowledgement) and the file bundle.
#include "net/file_transfer.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>

#include "core/call_log.h"
#include "core/debug_log.h"
#include "core/little_endian.h"
#include "core/message_box.h"
#include "net/direct_play.h"
#include "net/net_queue.h"
#include "net/receive_thread.h"
#include "platform/files.h"

// Sends whole files as numbered packets and lets the next packet of a transfer go only after the
// last one was acknowledged. On the sending side QueueFile copies a file into memory, Pump sends
// what is ready, and Acknowledge marks a transfer ready and pumps again. On the receiving side
// ReceivePacket appends payloads in order, answers with an acknowledgement, and hands a whole file
// to Complete, which stores it and raises the flag the join waits for. The public methods that
// touch the two lists take gReceiveLock, which is recursive because they call one another.
// PackFiles and UnpackFiles build and open the bundle that carries several files as one.
CFileTransfer* gTransferList = nullptr;

namespace {

// Complete passes this list to UnpackFiles, so a bundled file under another name is skipped. The
// order does not matter.
const char* const kMasterNames[] = {
    "npclist.dat",         "static\\oinventb.000", "static\\oinventi.000", "static\\inventb.000",
    "static\\inventi.000", "static\\minventb.000", "static\\minventi.000", "predict.tmp"};
// Lines about one peer's packets and acknowledgements, and about all of them in a run.
constexpr int kPacketLinesPerPeer = 32;
constexpr int kPacketLinesPerRun = 1000;
// Names of skipped files a bundle's unpacking logs.
constexpr int kSkippedNamesLogged = 16;

// The same six store files as in the master list, without the NPC list and the NPC states.
const char* const kInventoryNames[] = {"static\\inventi.000",  "static\\inventb.000",
                                       "static\\oinventi.000", "static\\oinventb.000",
                                       "static\\minventi.000", "static\\minventb.000"};

// The sign matters to the range checks: the bytes FF FF FF FF read as -1 here and fail a "less
// than 0" test, where an unsigned value would look huge.
int32_t LoadI32(const uint8_t* at) { return static_cast<int32_t>(LoadLe32(at)); }

// Names match ignoring letter case, with either separator.
bool SameName(const char* a, const char* b) {
  // The cast to unsigned char is needed because tolower is undefined for a negative char, which a
  // letter beyond ASCII can be.
  auto fold = [](char c) {
    return c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  };
  for (; *a && *b; ++a, ++b)
    if (fold(*a) != fold(*b)) return false;
  // Both must have ended together: "inventi" against "inventi.000" leaves the loop at the NUL of
  // the first and compares it with '.', so the names differ.
  return *a == *b;
}

}  // namespace

const std::span<const char* const> kMasterBundleNames{kMasterNames};
const std::span<const char* const> kInventoryBundleNames{kInventoryNames};

CFileTransfer::CFileTransfer() : lines_(kPacketLinesPerPeer, kPacketLinesPerRun, "Player") {
  RecordCall("CFileTransfer");
}

CFileTransfer::~CFileTransfer() = default;

// The bytes are read here in full, so the caller may close the file at once, as HandleWorldRequest
// does. Nothing is sent yet: the entry starts out ready and the next Pump sends its first packet.
int CFileTransfer::QueueFile(FILE* file, const char* name, int kind, uint32_t destination) {
  long size = plat::FileSize(file);
  if (size < 0 || size > kMaxTransferSize) return 0;
  auto data = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(size));
  long at = std::ftell(file);
  bool read = std::fseek(file, 0, SEEK_SET) == 0 &&
              std::fread(data->data(), 1, data->size(), file) == data->size();
  // The caller's position is put back before the result is looked at, so a failed read restores it
  // too.
  std::fseek(file, at, SEEK_SET);
  if (!read) return 0;

  // The list is shared with the receive thread from here on; the file was read before this call
  // took the lock.
  std::lock_guard<plat::RecursiveLock> guard(gReceiveLock);
  TOutgoing t;
  t.name = name ? name : "";
  t.data = data;
  // A transfer of the same name and the same bytes shares them: a file written again between
  // two queueings (the world delta is made anew for each client) goes as it is now.
  for (const TOutgoing& other : outgoing_)
    if (name && other.name == t.name && *other.data == *data) t.data = other.data;
  t.destination = destination;
  CDirectPlay* session = session_ ? session_ : gDirectPlay;
  uint32_t largest =
      session ? session->GetMaxMessageSize() : static_cast<uint32_t>(plat::kNetMaxMessage);
  // The test keeps the unsigned subtraction from wrapping, and the 1 keeps a transfer advancing
  // when messages are tiny. A largest message of 1000 bytes gives 952 bytes of payload.
  t.payload = largest > kTransferMargin ? largest - kTransferMargin : 1;
  t.kind = kind;
  // Ids count up from 1 and are not given twice, which lets Acknowledge tell a finished transfer
  // from an unknown one.
  t.id = nextId_++;
  outgoing_.push_back(std::move(t));
  return 1;
}

// Goes once through the transfers and sends at most one packet of each. One slow receiver holds up
// just its own transfer.
void CFileTransfer::Pump() {
  if (CDirectPlay* session = session_ ? session_ : gDirectPlay) session->ShowPendingNotices();
  std::lock_guard<plat::RecursiveLock> guard(gReceiveLock);
  // The index moves on only past an entry that stays. After Remove the next entry has slid into
  // place i and is looked at in the next round.
  for (size_t i = 0; i < outgoing_.size();) {
    if (!outgoing_[i].ready) {
      ++i;
      continue;
    }
    // 1 also covers a send that failed for a reason other than a missing player: the entry stays
    // ready, so a later Pump tries the same bytes again.
    int sent = SendNextPacket(static_cast<int>(i));
    if (sent == 1) {
      ++i;
      continue;
    }
    ThreadLog(sent == 0 ? "Transfer finished" : "Transfer dropped: its player is gone");
    Remove(static_cast<int>(i));
  }
}

// The type and the position field follow from how far the transfer is. With 2500 bytes and a
// payload of 1000, the packets are first (field 2500, 1000 bytes), middle (field 1000, 1000 bytes)
// and last (field 2000, 500 bytes); the call after that returns 0.
int CFileTransfer::SendNextPacket(int index) {
  std::lock_guard<plat::RecursiveLock> guard(gReceiveLock);
  TOutgoing& t = outgoing_[static_cast<size_t>(index)];
  uint32_t size = static_cast<uint32_t>(t.data->size());
  // An empty file still goes, as one first packet: its receiver waits for it.
  if (t.firstSent && t.position >= size) return 0;
  uint32_t p = std::min(t.payload, size - t.position);
  bool last = t.position + p >= size;
  // Position 0 is tested first, so a file that fits one packet goes as a first packet and has no
  // last one. The receiver therefore ends by byte count, not by type.
  int16_t type = t.position == 0 ? kMsgTransferFirst : last ? kMsgTransferLast : kMsgTransferMiddle;
  // A first packet is at position 0 anyway, so its field is free to announce the file's size.
  uint32_t positionField = t.position == 0 ? size : t.position;

  std::vector<uint8_t> packet(kTransferHeaderSize + p);
  StoreLe16(packet.data(), static_cast<uint16_t>(type));
  StoreLe16(packet.data() + 2, 0);
  StoreLe32(packet.data() + 4, static_cast<uint32_t>(t.kind));
  StoreLe32(packet.data() + 8, static_cast<uint32_t>(t.id));
  StoreLe32(packet.data() + 12, positionField);
  StoreLe32(packet.data() + 16, p);
  if (p) std::memcpy(packet.data() + kTransferHeaderSize, t.data->data() + t.position, p);

  plat::NetResult result =
      SendThrough(packet.data(), static_cast<uint32_t>(packet.size()), t.destination);
  if (result == plat::NetResult::PlayerGone) return -1;
  // The state moves only when the send succeeded. Clearing ready is what makes Pump wait for the
  // acknowledgement, and firstSent lets an empty file end after its one packet.
  if (result == plat::NetResult::Ok) {
    t.lastPacket = p;
    t.position += p;
    t.ready = 0;
    t.firstSent = true;
  } else {
    PeerLog(lines_, t.destination, "Transfer packet didn't go through");
  }
  PeerLog(lines_, t.destination, "Id %d:Sending packet at position %u of size %u", index,
          positionField, p);
  return 1;
}

// Later entries move down by one, so an index or reference taken before the call no longer fits.
void CFileTransfer::Remove(int index) {
  std::lock_guard<plat::RecursiveLock> guard(gReceiveLock);
  outgoing_.erase(outgoing_.begin() + index);
}

// The id finds the transfer, but the acknowledgement counts only from the player the file goes to
// and only while a packet is out.
void CFileTransfer::Acknowledge(const uint8_t* ack, size_t size, uint32_t sender) {
  std::lock_guard<plat::RecursiveLock> guard(gReceiveLock);
  if (size < kTransferAckSize) {
    PeerLog(lines_, sender, "Refused an acknowledgement of %zu bytes from player %u", size, sender);
    return;
  }
  int32_t id = LoadI32(ack + 4);
  for (TOutgoing& t : outgoing_) {
    if (t.id != id) continue;
    if (t.destination != sender) {
      PeerLog(lines_, sender,
              "Refused an acknowledgement of transfer %d from player %u: it went to player %u", id,
              sender, t.destination);
      return;
    }
    // SendNextPacket clears ready when a packet went, so a set flag means that nothing is waiting
    // for an answer.
    if (t.ready) {
      PeerLog(lines_, sender,
              "Refused an acknowledgement of transfer %d: no packet of it waits for one", id);
      return;
    }
    t.ready = 1;
    PeerLog(lines_, sender, "Packet from transfer %d receipt acknowledged", id);
    // Pump may erase entries of the list this loop walks, so t and the iterator are dead
    // afterwards and the method must return right away.
    Pump();
    return;
  }
  // Finished transfers are no longer listed, but their ids lie below the next one. With nextId_ at
  // 4, the ids 1 to 3 are old, while 0 or 9 was not given out.
  if (id > 0 && id < nextId_)
    PeerLog(lines_, sender, "Received acknowledge transfer for old id which was already finished");
  else
    PeerLog(lines_, sender,
            "Received acknowledge transfer but don't know what it's talking about !!!");
}

// Takes no lock of its own; ReceivePacket holds it. The index is valid until the list changes.
int CFileTransfer::FindIncoming(int32_t id) const {
  for (size_t i = 0; i < incoming_.size(); ++i)
    if (incoming_[i].id == id) return static_cast<int>(i);
  return -1;
}

// Refusals that come after the id was read and the payload length fitted are acknowledged too: the
// sender stays stopped until an answer comes, and would otherwise keep the transfer for good.
void CFileTransfer::ReceivePacket(const uint8_t* packet, size_t size, uint32_t sender) {
  std::lock_guard<plat::RecursiveLock> guard(gReceiveLock);
  if (size < kTransferHeaderSize) {
    PeerLog(lines_, sender, "Refused a transfer packet of %zu bytes", size);
    return;
  }
  int type = static_cast<int16_t>(LoadLe16(packet));
  int kind = LoadI32(packet + 4);
  int32_t id = LoadI32(packet + 8);
  int32_t position = LoadI32(packet + 12);
  int32_t p = LoadI32(packet + 16);
  // The negative case goes first, since the cast would turn it into a huge number. The size check
  // above keeps the subtraction from wrapping: a packet of 120 bytes carries at most 100.
  if (p < 0 || static_cast<size_t>(p) > size - kTransferHeaderSize) {
    PeerLog(lines_, sender, "Refused a packet of transfer %d: its payload does not fit what came",
            id);
    return;
  }
  int index = FindIncoming(id);
  if (index < 0) {
    // Only an acceptable first packet opens a transfer. The kind is checked before Completed is
    // asked and before it is stored, so Complete can shift by it.
    const char* refusal = nullptr;
    if (type != kMsgTransferFirst)
      refusal = "a transfer starts with its first packet";
    else if (kind != kTransferMasterBundle && kind != kTransferWorldDelta)
      refusal = "a kind no transfer has";
    else if (Completed(kind))
      refusal = "a transfer of its kind was received already";
    else if (std::any_of(incoming_.begin(), incoming_.end(),
                         [&](const TIncoming& t) { return t.kind == kind; }))
      refusal = "a transfer of its kind is under way";
    else if (position < 0 || position > kMaxTransferSize)
      refusal = "a size beyond what a machine takes";
    if (refusal) {
      PeerLog(lines_, sender, "Refused a packet of transfer %d: %s", id, refusal);
      SendAck(id, sender);
      return;
    }
    ThreadLog("New transfer id created. Id is %d", id);
    ThreadLog("New transfer id definite size is %d", position);
    // The announced size is not taken on trust: the buffer grows with what arrives.
    TIncoming t;
    t.size = position;
    t.id = id;
    t.kind = kind;
    t.sender = sender;
    incoming_.push_back(std::move(t));
    index = static_cast<int>(incoming_.size()) - 1;
    // The field held the size; as a place in the file a first packet is at 0, which the order
    // check below expects.
    position = 0;
  } else {
    TIncoming& t = incoming_[static_cast<size_t>(index)];
    const char* refusal = nullptr;
    if (type == kMsgTransferFirst)
      refusal = "a second first packet";
    else if (kind != t.kind)
      refusal = "not the kind of its transfer";
    else if (sender != t.sender)
      refusal = "not from the sender of its transfer";
    if (refusal) {
      PeerLog(lines_, sender, "Refused a packet of transfer %d: %s", id, refusal);
      SendAck(id, sender);
      return;
    }
  }
  // Taken only now, because the push_back above may have moved the entries.
  TIncoming& t = incoming_[static_cast<size_t>(index)];
  PeerLog(lines_, sender, "Received packet at position %d of size %d", position, p);
  // Packets come in order, each right after the bytes received so far.
  const int32_t received = static_cast<int32_t>(t.buffer.size());
  // Subtracting avoids an overflow of received + p. With 2000 of 2500 bytes in, the position must
  // be 2000 and the payload at most 500; a repeated packet fails on its position.
  if (position != received || p > t.size - received) {
    PeerLog(lines_, sender, "Impossible position in transfer %d", id);
    SendAck(id, sender);
    return;
  }
  t.buffer.insert(t.buffer.end(), packet + kTransferHeaderSize, packet + kTransferHeaderSize + p);
  // The hook runs on the receiving thread with the lock held.
  if (statusHook_) {
    char text[64];
    std::snprintf(text, sizeof text, "Received %zu of %d bytes", t.buffer.size(), t.size);
    statusHook_(text);
  }
  // Counting bytes also ends an empty file, where 0 + 0 equals 0, and a file that came whole in
  // its first packet.
  if (received + p == t.size) {
    ThreadLog("Transfer finished !!! %d Bytes received.", t.size);
    // Complete erases the entry, so t must not be used after this call; the acknowledgement below
    // uses the local id.
    Complete(index);
  } else if (type == kMsgTransferLast) {
    PeerLog(lines_, sender, "Transfer %d: its last packet came with %d of %d bytes", id,
            received + p, t.size);
  }
  SendAck(id, sender);
}

// The entry is moved out and erased before its bytes are used, and the kind is marked so that
// ReceivePacket refuses another transfer of it. Kind 0 sets bit 1 and kind 1 sets bit 2.
void CFileTransfer::Complete(int index) {
  std::lock_guard<plat::RecursiveLock> guard(gReceiveLock);
  TIncoming t = std::move(incoming_[static_cast<size_t>(index)]);
  incoming_.erase(incoming_.begin() + index);
  completedKinds_ |= 1 << t.kind;
  if (t.kind == kTransferMasterBundle) {
    ThreadLog("Unpacking master file of size %d", t.size);
    if (UnpackFiles(t.buffer.data(), t.buffer.size(), kMasterBundleNames) < 0)
      ErrorBox("The init data from the server is damaged");
    ThreadLog("Flagging init received");
    // Raised after the unpacking, so a thread that sees the flag finds the files already written.
    initDataReceived = 1;
  } else {
    ThreadLog("Received world delta information of size %d", t.size);
    if (!plat::WriteWholeFile("delta.000", t.buffer.data(), t.buffer.size()))
      ErrorBox("Can't write %s", "delta.000");
    ThreadLog("Flagging delta received");
    deltaReceived = 1;
  }
}

bool CFileTransfer::Completed(int kind) const {
  std::lock_guard<plat::RecursiveLock> guard(gReceiveLock);
  // The range test comes before the shift, which would be undefined for a negative or large kind.
  return kind >= 0 && kind < 2 && (completedKinds_ & (1 << kind));
}

int CFileTransfer::GetOutgoingCount() const {
  std::lock_guard<plat::RecursiveLock> guard(gReceiveLock);
  return static_cast<int>(outgoing_.size());
}

int CFileTransfer::GetIncomingCount() const {
  std::lock_guard<plat::RecursiveLock> guard(gReceiveLock);
  return static_cast<int>(incoming_.size());
}

size_t CFileTransfer::HeldIncomingBytes() const {
  std::lock_guard<plat::RecursiveLock> guard(gReceiveLock);
  size_t held = 0;
  // Capacity rather than size, so the room a buffer reserved while growing counts as well.
  for (const TIncoming& t : incoming_) held += t.buffer.capacity();
  return held;
}

void CFileTransfer::SendAck(int32_t id, uint32_t to) {
  uint8_t ack[kTransferAckSize] = {};
  StoreLe16(ack, static_cast<uint16_t>(kMsgTransferAck));
  StoreLe32(ack + 4, static_cast<uint32_t>(id));
  SendThrough(ack, sizeof ack, to);
}

plat::NetResult CFileTransfer::SendThrough(const void* data, uint32_t size, uint32_t to) {
  CDirectPlay* session = session_ ? session_ : gDirectPlay;
  // Without a session the result is an ordinary failure to SendNextPacket: the transfer stays
  // queued and is tried again.
  return session ? session->Send(data, size, to, true) : plat::NetResult::NotLoggedIn;
}

void PackFiles(const char* path, FILE* const* files, const char* const* names, int count) {
  // The zeroed table is laid out first and the files are appended behind it. For two files it
  // takes 4 + 2 * 264 = 532 bytes, so the first file starts at 532 and, if it has 100 bytes, the
  // second at 632.
  std::vector<uint8_t> bundle(4 + kBundleEntrySize * static_cast<size_t>(count), 0);
  StoreLe32(bundle.data(), static_cast<uint32_t>(count));
  for (int i = 0; i < count; ++i) {
    FILE* file = files[i];
    long size = plat::FileSize(file);
    if (size < 0) ErrorBox("Can't open %s", path);
    // This pointer is good only until the resize below, which may move the bundle, so the entry is
    // filled before that.
    uint8_t* entry = bundle.data() + 4 + kBundleEntrySize * static_cast<size_t>(i);
    StoreLe32(entry, static_cast<uint32_t>(size));
    StoreLe32(entry + 4, static_cast<uint32_t>(bundle.size()));
    // At most 255 characters are copied into a zeroed field, so the name keeps its ending NUL.
    std::strncpy(reinterpret_cast<char*>(entry + 8), names[i], kBundleNameSize - 1);
    long at = std::ftell(file);
    size_t start = bundle.size();
    bundle.resize(start + static_cast<size_t>(size));
    if (size > 0 && (std::fseek(file, 0, SEEK_SET) != 0 ||
                     std::fread(bundle.data() + start, 1, static_cast<size_t>(size), file) !=
                         static_cast<size_t>(size)))
      ErrorBox("Can't open %s", path);
    std::fseek(file, at, SEEK_SET);
  }
  if (!plat::WriteWholeFile(path, bundle.data(), bundle.size())) ErrorBox("Can't open %s", path);
}

// Goes over the table twice: the first pass checks every entry, the second writes. A damaged entry
// is thus found before any file has been touched.
int UnpackFiles(const uint8_t* bytes, size_t size, std::span<const char* const> allowedNames) {
  if (size < 4) {
    DebugLog("Refused a bundle of %zu bytes", size);
    return -1;
  }
  int32_t count = static_cast<int32_t>(LoadLe32(bytes));
  // Multiplied in 64 bits so that a large count cannot wrap. A bundle of 1000 bytes has room for 3
  // entries, since 996 / 264 is a little under 4.
  if (count < 0 || static_cast<uint64_t>(count) * kBundleEntrySize > size - 4) {
    DebugLog("Refused a bundle: its table of %d files does not fit it", count);
    return -1;
  }
  size_t table = 4 + kBundleEntrySize * static_cast<size_t>(count);
  uint64_t total = 0;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* entry = bytes + 4 + kBundleEntrySize * static_cast<size_t>(i);
    int32_t fileSize = static_cast<int32_t>(LoadLe32(entry));
    // The name must end within its field, because it is used as a C string further down.
    if (fileSize < 0 || !std::memchr(entry + 8, 0, kBundleNameSize)) {
      DebugLog("Refused a bundle: entry %d is damaged", i);
      return -1;
    }
    total += static_cast<uint64_t>(fileSize);
  }
  if (total > size - table) {
    DebugLog("Refused a bundle: its files need more bytes than it holds");
    return -1;
  }
  int written = 0, skipped = 0;
  // Files are found by adding up the sizes in entry order; the offset stored in an entry is not
  // read.
  size_t at = table;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* entry = bytes + 4 + kBundleEntrySize * static_cast<size_t>(i);
    size_t fileSize = LoadLe32(entry);
    const char* name = reinterpret_cast<const char*>(entry + 8);
    bool allowed =
        plat::IsConfinedName(name) && std::any_of(allowedNames.begin(), allowedNames.end(),
                                                  [&](const char* n) { return SameName(n, name); });
    if (!allowed) {
      if (skipped < kSkippedNamesLogged)
        DebugLog("Skipped %s: not a file this bundle carries", name);
      // True exactly once, at the 17th skipped file, so the log gets one closing line however many
      // follow.
      if (++skipped == kSkippedNamesLogged + 1) DebugLog("Further skipped files are not named");
    } else {
      if (!plat::WriteWholeFile(name, bytes + at, fileSize)) ErrorBox("Can't write %s", name);
      ++written;
    }
    // Skipped files are stepped over as well, or the next file would be written from the wrong
    // bytes.
    at += fileSize;
  }
  return written;
}
