// CFileTransfer: whole files sent between the machines of a session, one acknowledged packet
// at a time; and the file bundle that packs several files into one.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/net/net.h"
#include "platform/net/peer_lines.h"

class CDirectPlay;

// Transfer kinds.
constexpr int kTransferMasterBundle = 0;  // "master.ini", unpacked on arrival
constexpr int kTransferWorldDelta = 1;    // written as "delta.000"

// A packet: u16 type (33 first, 32 middle, 34 last), u16 0, i32 kind, i32 transfer id,
// i32 position (in a first packet the file's size), i32 payload size p, then p bytes.
constexpr size_t kTransferHeaderSize = 20;
// An acknowledgement: u16 35, u16 0, i32 transfer id.
constexpr size_t kTransferAckSize = 8;
// A packet's payload is the session's largest message less this.
constexpr uint32_t kTransferMargin = 48;
// The largest file a machine takes.
constexpr int32_t kMaxTransferSize = 64 << 20;

class CFileTransfer {
 public:
  CFileTransfer();
  ~CFileTransfer();
  CFileTransfer(const CFileTransfer&) = delete;
  CFileTransfer& operator=(const CFileTransfer&) = delete;

  // Queues the whole of an open file (its position is kept) for the player; 1, or 0 when
  // the file cannot be read.
  int QueueFile(FILE* file, const char* name, int kind, uint32_t destination);
  // Sends the next packet of every transfer whose last packet was acknowledged, and removes
  // the finished ones (main thread, and after each acknowledgement).
  void Pump();
  // 1 when a packet went or was tried, 0 when everything was sent, -1 when the player is
  // gone (the transfer is then dropped).
  int SendNextPacket(int index);
  void Remove(int index);
  // The sender's side: an acknowledgement from the player (receive thread).
  void Acknowledge(const uint8_t* ack, size_t size, uint32_t sender);
  // The receiver's side: a packet from the sender (receive thread). Every packet that names
  // a transfer is acknowledged.
  void ReceivePacket(const uint8_t* packet, size_t size, uint32_t sender);
  // Hands a whole file to its consumer.
  void Complete(int index);

  // Whether a transfer of the kind was received whole (each kind is taken once).
  bool Completed(int kind) const;
  int GetOutgoingCount() const;
  int GetIncomingCount() const;
  // Bytes held for the incoming transfers: what arrived, not what their first packets announced.
  size_t HeldIncomingBytes() const;
  // Where the receiver's "Received %d of %d bytes" goes (the loading screen's status line).
  void SetStatusHook(void (*hook)(const char* text)) { statusHook_ = hook; }
  // The session packets and acknowledgements go through (null: gDirectPlay).
  void SetSession(CDirectPlay* session) { session_ = session; }

  // Set by the receive thread when a transfer of kind 0 or 1 completed; the join's waits
  // watch and clear them.
  std::atomic<int> initDataReceived{0};
  std::atomic<int> deltaReceived{0};

 private:
  struct TOutgoing {
    std::string name;
    std::shared_ptr<const std::vector<uint8_t>> data;
    uint32_t position = 0;
    uint32_t destination = 0;
    uint32_t payload = 0;
    int ready = 1;
    uint32_t lastPacket = 0;
    int kind = 0;
    int32_t id = 0;
    bool firstSent = false;
  };
  struct TIncoming {
    int32_t size = 0;
    int32_t id = 0;
    int kind = 0;
    uint32_t sender = 0;
    std::vector<uint8_t> buffer;  // the bytes received so far, in order
  };
  int FindIncoming(int32_t id) const;
  void SendAck(int32_t id, uint32_t to);
  plat::NetResult SendThrough(const void* data, uint32_t size, uint32_t to);

  std::vector<TOutgoing> outgoing_;
  std::vector<TIncoming> incoming_;
  int32_t nextId_ = 1;
  int completedKinds_ = 0;
  void (*statusHook_)(const char* text) = nullptr;
  CDirectPlay* session_ = nullptr;
  // The lines each packet and acknowledgement write, and the refusals: per peer, then in all.
  plat::PeerLineCap lines_;
};

// The file transfer of a multiplayer game, made by its loading row (null in a single-player game).
extern CFileTransfer* gTransferList;

// A bundle: i32 count c, c entries of {i32 size, i32 offset, 256-byte NUL-ended name, the
// rest of the field 0}, then the files' bytes in entry order.
constexpr size_t kBundleEntrySize = 264;
constexpr size_t kBundleNameSize = 256;

// The names each bundle may carry: "master.ini" (the NPC list, the six inventory store files
// and the NPC states) and "master.inv" (the six inventory store files).
extern const std::span<const char* const> kMasterBundleNames;
extern const std::span<const char* const> kInventoryBundleNames;

// Writes the bundle from open files (each one's position is kept), each stored under its
// name. A bundle that cannot be written ends the game ("Can't open %s").
void PackFiles(const char* path, FILE* const* files, const char* const* names, int count);
// Writes the files of a bundle held in memory into the game folder: only names of the list,
// each through a new file renamed into place. A damaged table writes nothing and gives -1;
// otherwise the number of files written (the others are skipped and logged). A file that
// cannot be written ends the game ("Can't write %s").
int UnpackFiles(const uint8_t* bytes, size_t size, std::span<const char* const> allowedNames);
