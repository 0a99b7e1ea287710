// The inventory stores and their inventories: the stored records, loading and writing with
// reference counts, claimed and freed records, places in the window, and the use of an entry.
#include "characters/universal_inventory.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "core/call_log.h"
#include "core/debug_log.h"
#include "core/image_manager.h"
#include "core/little_endian.h"
#include "core/message_box.h"
#include "platform/random.h"
#include "world/object_manager.h"
#include "world/object_type.h"

// Keeps inventories as records of a store, an index file paired with a data file, and shares the
// loaded ones by reference count. A lookup through the store loads a record, hands out the copy
// already in memory, or claims or appends a record when the id lies past the end. Whoever gets an
// inventory gives it back through ReleaseInventory, which saves it on request and deletes it once
// the last reference is gone. Changes stay in memory until such a write. Containers inside an
// inventory are named by an attribute holding an id of store 1, so searching or refreshing one
// inventory can load or create others there.
TUniversalInventory* gInventories[kInventoryStores] = {nullptr, nullptr, nullptr};

namespace {

// The open code that gets a message of its own; the store is then made afresh, as for the other
// negative codes.
constexpr int kIndexCodeNotWhole = -3;
// Random inventories draw from three neighbouring types starting here: 209, 210 and 211.
constexpr int kRandomInventoryFirstType = 209;
// The gap kept between pictures when entries are arranged.
constexpr int kArrangeGap = 4;
// The area a place is looked for in: no inventory window comes near it, and entries a damaged
// store puts far outside only reach its edge (the search's room and bands stay bounded).
constexpr int kPlaceExtent = 4096;

// Names are cut before they are stored, so the copy into a record's name field leaves its closing
// zero in place.
std::string CutName(const std::string& name) { return name.substr(0, kInventoryNameLength); }

}  // namespace

// --- Stored records

void EncodeInventoryEntry(const TInventoryEntry& e, uint8_t* bytes) {
  // The offsets here and in DecodeInventoryEntry must stay in step: 16 bytes of fixed fields, then
  // the attributes. A slot of -1 is stored as 0xFFFF and comes back as -1 through the signed
  // 16-bit cast.
  StoreLe32(bytes, static_cast<uint32_t>(e.x));
  StoreLe32(bytes + 4, static_cast<uint32_t>(e.y));
  StoreLe32(bytes + 8, static_cast<uint32_t>(e.type));
  StoreLe16(bytes + 12, static_cast<uint16_t>(e.slot));
  StoreLe16(bytes + 14, static_cast<uint16_t>(e.marked));
  EncodeSemantics(e.semantics, bytes + 16);
}

// The plain fields are filled in before the attributes are checked, so on false the entry is
// partly written and the caller must drop it.
bool DecodeInventoryEntry(const uint8_t* bytes, TInventoryEntry* e) {
  e->x = static_cast<int32_t>(LoadLe32(bytes));
  e->y = static_cast<int32_t>(LoadLe32(bytes + 4));
  e->type = static_cast<int32_t>(LoadLe32(bytes + 8));
  e->slot = static_cast<int16_t>(LoadLe16(bytes + 12));
  e->marked = static_cast<int16_t>(LoadLe16(bytes + 14));
  // The object file's mark of a free record is no entry's: its attributes could not be read.
  return DecodeSemantics(bytes + 16, &e->semantics) && ObjectSemanticsFit(e->semantics.mask);
}

void EncodeInventoryRecord(const TInventoryRecord& r, uint8_t* bytes) {
  // Clearing first supplies the zero after the name and makes the bytes behind a short name the
  // same on each write.
  std::memset(bytes, 0, kInventoryIndexBytes);
  StoreLe32(bytes, static_cast<uint32_t>(r.offset));
  StoreLe32(bytes + 4, static_cast<uint32_t>(r.count));
  StoreLe32(bytes + 8, static_cast<uint32_t>(r.free));
  const std::string name = CutName(r.name);
  std::memcpy(bytes + 12, name.data(), name.size());
}

TInventoryRecord DecodeInventoryRecord(const uint8_t* bytes) {
  TInventoryRecord r;
  r.offset = static_cast<int32_t>(LoadLe32(bytes));
  r.count = static_cast<int32_t>(LoadLe32(bytes + 4));
  r.free = static_cast<int32_t>(LoadLe32(bytes + 8));
  // A name without its closing zero stays within its 16 bytes, cut to 15 characters.
  const char* name = reinterpret_cast<const char*>(bytes + 12);
  r.name.assign(name, strnlen(name, kInventoryNameLength));
  return r;
}

// --- TInventory

TInventory::TInventory(int id, TIndexedFile* file, const char* name, TUniversalInventory* owner)
    : file_(file), id_(id), owner_(owner) {
  // A null name gives a numbered one: id 12 becomes "Unnamed 12". The name stored in the record is
  // not taken here; GetInventory reads it and passes it in.
  name_ = name ? CutName(name) : "Unnamed " + std::to_string(id);
  // An id at or past the count is a record still to be made: the inventory starts empty and
  // nothing is read.
  if (!file_ || id < 0 || id >= file_->GetCount()) return;
  uint8_t index[kInventoryIndexBytes];
  std::vector<uint8_t> data;
  const int size = file_->ReadRecord(id, index, data);
  // The store number serves the log lines here; -1 stands for an inventory without an owner.
  const int store = owner_ ? owner_->GetStoreNumber() : -1;
  const int count = static_cast<int32_t>(LoadLe32(index + 4));
  if (size < 0) {
    // An offset outside the data or before the record's predecessor: nothing to read.
    if (size == -4 || size == -7) {
      // Logged when the index promised entries; a record with a count of 0 has lost nothing and
      // stays quiet.
      if (count != 0) DebugLog("Fixed corrupt inventory entry %d/%d", id, store);
    } else {
      NoticeBox("Error in reading inventory");
    }
    return;
  }
  // The data decides how many entries can be read, not the index alone. If the index says 5 and
  // the bytes hold 3 whole entries, 3 are taken; a negative count takes none.
  const int whole = static_cast<int>(data.size()) / kInventoryEntryBytes;
  const int taken = std::clamp(count, 0, whole);
  if (taken != count) DebugLog("Fixed corrupt inventory entry %d/%d", id, store);
  entries_.reserve(static_cast<size_t>(taken));
  for (int i = 0; i < taken; ++i) {
    TInventoryEntry entry;
    // An entry that fails to decode is left out, so those after it sit at lower indices than in
    // the file.
    if (DecodeInventoryEntry(&data[static_cast<size_t>(i) * kInventoryEntryBytes], &entry))
      entries_.push_back(entry);
    else
      DebugLog("Fixed corrupt inventory entry %d/%d", id, store);
  }
}

// Returns the new entry's index. Slot and mark are narrowed to 16 bits, the width they have on
// disk.
int TInventory::AddEntry(int x, int y, int type, const TObjectSemantics& semantics, int slot, int marked) {
  entries_.push_back({x, y, type, static_cast<int16_t>(slot), static_cast<int16_t>(marked), semantics});
  return GetCount() - 1;
}

void TInventory::SetEntry(int index, int x, int y, int type, const TObjectSemantics& semantics, int slot,
                          int marked) {
  if (!ValidEntry(index)) return;
  Entry(index) = {x, y, type, static_cast<int16_t>(slot), static_cast<int16_t>(marked), semantics};
}

// Entries behind the removed one move down by one, so indices held past it no longer name the same
// entry. An index outside the range is ignored.
void TInventory::RemoveEntry(int index) {
  if (ValidEntry(index)) entries_.erase(entries_.begin() + index);
}

// Builds the whole record anew from memory. Count and name are set here, and the other index
// fields go out with the defaults of a new TInventoryRecord, whatever the file held before.
void TInventory::Write() {
  if (!file_) return;
  TInventoryRecord record;
  record.count = GetCount();
  record.name = name_;
  uint8_t index[kInventoryIndexBytes];
  EncodeInventoryRecord(record, index);
  std::vector<uint8_t> data(entries_.size() * kInventoryEntryBytes);
  for (size_t i = 0; i < entries_.size(); ++i) EncodeInventoryEntry(entries_[i], &data[i * kInventoryEntryBytes]);
  const int result = file_->WriteRecord(id_, index, data.data(), static_cast<int>(data.size()));
  if (result < 0) ErrorBox("Failure writing inventory (%d)", result);
}

// Returns 1 when the caller should delete the inventory: its last reference is gone, or it has no
// owner to count references. Writing comes first, while the reference is still held.
int TInventory::Release(int write) {
  if (write) Write();
  if (!owner_) return 1;
  return owner_->DropReference(id_) == 0 ? 1 : 0;
}

// The attribute's presence is tested before its value is compared. The first match wins, and -1
// means none.
int TInventory::FindEntryByAttr4(int key) const {
  for (int i = 0; i < GetCount(); ++i)
    if (HasAttribute(Entry(i).semantics, kAttrKey) && GetAttribute(Entry(i).semantics, kAttrKey) == key) return i;
  return -1;
}

int TInventory::Contains(int id) const {
  std::vector<int> path;
  // The path holds ids of store 1, where containers live. Inventory 7 of store 0 may hold
  // container 7 of store 1, which is a different inventory and must still be searched, so the own
  // id is entered for store 1 alone.
  if (owner_ && owner_->GetStoreNumber() == 1) path.push_back(id_);
  return ContainsAvoiding(id, path);
}

// Searches depth first. The path lists the containers open on the current way down, not all those
// seen, so one reached by two separate ways is searched both times.
int TInventory::ContainsAvoiding(int id, std::vector<int>& path) const {
  for (const TInventoryEntry& e : entries_) {
    if (!HasAttribute(e.semantics, kAttrInventory)) continue;
    const int v = GetAttribute(e.semantics, kAttrInventory);
    // Compared before the path check, so an inventory that leads back to itself is reported as
    // containing itself.
    if (v == id) return 1;
    // A container met again on its own way in would be searched without end.
    if (std::find(path.begin(), path.end(), v) != path.end()) continue;
    // Takes a reference that is given back below, before the result is looked at, so a hit does
    // not leave the container loaded. GetInventory would not do here: for an id past the end it
    // would claim or append a record.
    TInventory* nested = GetExistingInventory(1, v);
    if (!nested) continue;
    path.push_back(v);
    const int found = nested->ContainsAvoiding(id, path);
    path.pop_back();
    ReleaseInventory(nested, 0);
    if (found) return 1;
  }
  return 0;
}

// Several entries may share a slot number, as those added with -1 do; the first one is returned.
int TInventory::FindSlot(int slot) const {
  for (int i = 0; i < GetCount(); ++i)
    if (Entry(i).slot == slot) return i;
  return -1;
}

int TInventory::IsSlotFree(int slot) const { return FindSlot(slot) < 0 ? 1 : 0; }

// Looks for room in horizontal bands as high as the picture, from the top down. Returns 1 with the
// place found, or -1 with x at 0 and y below the last band searched.
int TInventory::FindFreePlace(int* x, int* y, int type) const {
  *x = 0;
  *y = 0;
  if (entries_.empty()) return 1;
  int w = 0, h = 0;
  if (owner_) owner_->PictureSize(type, &w, &h);
  struct TRect {
    int left, top, right, bottom;
  };
  std::vector<TRect> rects;
  int right = 0, bottom = 0;
  for (const TInventoryEntry& e : entries_) {
    int pw = 0, ph = 0;
    if (owner_) owner_->PictureSize(e.type, &pw, &ph);
    // The sums are made in 64 bits, so a huge stored coordinate plus a picture size cannot
    // overflow before it is clamped. An x of 5000 becomes 4096.
    auto within = [](long long v) { return static_cast<int>(std::clamp<long long>(v, 0, kPlaceExtent)); };
    const int left = within(e.x), top = within(e.y);
    const int r = within(static_cast<long long>(e.x) + std::max(pw, 0)), b = within(static_cast<long long>(e.y) + std::max(ph, 0));
    rects.push_back({left, top, r, b});
    right = std::max(right, r);
    bottom = std::max(bottom, b);
  }
  // Ordered by top edge, so the marking loop can stop at the first rectangle that begins below the
  // band.
  std::stable_sort(rects.begin(), rects.end(), [](const TRect& a, const TRect& b) { return a.top < b.top; });
  std::vector<uint8_t> taken(static_cast<size_t>(std::max(right, 0)));
  int t = 0;
  // Bands start h + 1 apart, so even a picture of height 0 moves the search on. With h = 30 and a
  // bottom of 70 they start at 0, 31 and 62, and a search without success ends with y = 93.
  for (; t < bottom; t += h + 1) {
    std::fill(taken.begin(), taken.end(), 0);
    // Every rectangle down to the band's foot marks its columns, those above it too.
    for (const TRect& r : rects) {
      if (r.top > t + h + 2) break;
      for (int c = std::max(r.left, 0); c < std::min(r.right, right); ++c) taken[static_cast<size_t>(c)] = 1;
    }
    // The first run of w free columns; it must start before column R - w.
    int start = w > 0 ? -1 : 0;
    for (int c = 0, run = 0; c < right && start < 0; ++c) {
      // A taken column resets the run. With w = 3 and columns 0 and 1 taken, the run reaches 3 at
      // column 4 and start becomes 2.
      run = taken[static_cast<size_t>(c)] ? 0 : run + 1;
      if (run >= w) start = c - w + 1;
    }
    // The first run is the leftmost, so when it starts too far right no later one in this band can
    // do better, and the search goes to the next band.
    if (start >= 0 && start < right - w) {
      *x = start;
      *y = t;
      return 1;
    }
  }
  *y = t;
  return -1;
}

// Lays the entries out in rows, smallest area first. Their places change, but not their order in
// the list, so indices held elsewhere stay good.
void TInventory::Arrange() {
  const int n = GetCount();
  if (n == 0) return;
  struct TSized {
    int index, width, height;
  };
  std::vector<TSized> sized;
  long long widths = 0;
  for (int i = 0; i < n; ++i) {
    int w = 0, h = 0;
    if (owner_) owner_->PictureSize(Entry(i).type, &w, &h);
    sized.push_back({i, w, h});
    widths += w;
  }
  const int columns = static_cast<int>(std::sqrt(static_cast<double>(n))) + 1;
  // The limit is the average width times the columns wanted. Nine pictures 20 wide give 4 columns
  // and 180 * 4 / 9 = 80.
  const long long limit = widths * columns / n;
  // Entries of equal area keep their order, so every machine lays them out alike.
  std::stable_sort(sized.begin(), sized.end(),
                   [](const TSized& a, const TSized& b) { return a.width * a.height < b.width * b.height; });
  int x = 0, y = 0, row = 0;
  for (const TSized& s : sized) {
    Entry(s.index).x = x;
    Entry(s.index).y = y;
    x += s.width + kArrangeGap;
    row = std::max(row, s.height);
    // Tested after an entry is placed, so a row holds at least one, however wide. With the limit
    // of 80 and steps of 24, x is 72 after three pictures and 96 after four, which ends the row.
    if (x > limit) {
      x = 0;
      y += row + kArrangeGap;
      row = 0;
    }
  }
}

// Makes a world object from a copy of the entry, which stays in the inventory. Null when there is
// no object manager, no such entry or no object to be had; otherwise the caller has to see to the
// object's deletion.
TObject* TInventory::MakeWorldObject(int entry) const {
  CObjectManager* objects = owner_ ? owner_->GetObjects() : nullptr;
  if (!objects || !ValidEntry(entry)) return nullptr;
  const TInventoryEntry& e = Entry(entry);
  TObject* object = objects->NewObject(e.type);
  if (!object) return nullptr;
  object->semantics = e.semantics;
  object->record = kNoRecord;
  object->frame = 0;
  const TObjectType* kind = objects->GetType(e.type);
  if (kind && kind->animation != kNoAnimation) objects->LockAnimation(object, kind->animation);
  return object;
}

// --- TUniversalInventory

TUniversalInventory::TUniversalInventory(CObjectManager* objects, const char* baseName, int storeNumber)
    : base_(baseName),
      file_(DataFileName().c_str(), IndexFileName().c_str(), kInventoryIndexBytes, 0, 1),
      objects_(objects),
      store_(storeNumber) {
  RecordCall("TUniversalInventory(%s,%d)", baseName, storeNumber);
  // This mode opens existing files without emptying them. On a negative result the store is
  // created and opened again the same way.
  int result = file_.Open("rb+");
  if (result == kIndexCodeNotWhole) ErrorBox("Something very wrong with the inventory (%d)", result);
  if (result < 0) {
    CreateFresh();
    result = file_.Open("rb+");
    if (result < 0) ErrorBox("Something very wrong with the inventory (%d)", result);
  }
  // One unloaded slot for each record present; Slot extends the list as records are added.
  slots_.assign(static_cast<size_t>(file_.GetCount()), TSlot{});
}

// Loaded inventories are not deleted here. They point to this store and its file, so they must be
// released before it goes.
TUniversalInventory::~TUniversalInventory() {
  RecordCall("~TUniversalInventory(%s)", base_.c_str());
  file_.Close();
}

void TUniversalInventory::CreateFresh() {
  if (file_.Open("wb+") < 0) ErrorBox("Can't create universal inventory");
  // Record 0 lists one entry per object type, with the type's own attributes. It has no owner, so
  // the reference slots, not yet sized at this point, are left alone.
  TInventory root(0, &file_, "Root", nullptr);
  const int types = objects_ ? objects_->GetTypeCount() : 0;
  for (int t = 0; t < types; ++t) root.AddEntry(0, 0, t, objects_->GetType(t)->semantics, -1, 0);
  root.Write();
  file_.Close();
}

// Returns 0 and leaves the record untouched when the id is out of range or its index cannot be
// read.
int TUniversalInventory::ReadRecord(int id, TInventoryRecord* record) {
  uint8_t bytes[kInventoryIndexBytes];
  if (id < 0 || id >= file_.GetCount() || file_.ReadIndex(id, bytes) < 0) return 0;
  *record = DecodeInventoryRecord(bytes);
  return 1;
}

// Growing the list can move the slots, so a reference from here must not be kept across a call
// with another id. The id must not be negative.
TUniversalInventory::TSlot& TUniversalInventory::Slot(int id) {
  if (static_cast<size_t>(id) >= slots_.size()) slots_.resize(static_cast<size_t>(id) + 1);
  return slots_[static_cast<size_t>(id)];
}

// Starts the count at 1 for the caller's reference, replacing what the slot held; it is called for
// ids with no references.
TInventory* TUniversalInventory::Adopt(TInventory* inventory) {
  Slot(inventory->GetId()) = {inventory, 1};
  return inventory;
}

// An id below the count names that record. Any higher id asks for a new inventory, and the result
// may have another number: with 10 records, asking for 10 can return a freed record 4. Callers
// must therefore take the number from GetId. A negative id gives null.
TInventory* TUniversalInventory::GetInventory(int id) {
  if (id < 0) return nullptr;
  const int count = Count();
  if (id < count) {
    TSlot& slot = Slot(id);
    if (slot.references > 0) {
      // Holders share one object, so a change made by one is seen at once by the others.
      ++slot.references;
      return slot.inventory;
    }
    const std::string name = GetName(id);
    return Adopt(new TInventory(id, &file_, name.c_str(), this));
  }
  // A new inventory: the first free record from the hint on, with its old name and entries.
  for (int i = hint_; i < count; ++i) {
    TInventoryRecord record;
    // A record marked free may still be held by someone; claiming it would replace the slot under
    // that holder.
    if (!ReadRecord(i, &record) || !record.free || GetReferences(i) > 0) continue;
    hint_ = i + 1;
    TInventory* claimed = Adopt(new TInventory(i, &file_, record.name.c_str(), this));
    claimed->Write();
    return claimed;
  }
  // None free: appended. Records between the count and the id are filled with empty ones,
  // so the id names its own record on disk.
  for (int gap = count; gap < id; ++gap) {
    TInventory filler(gap, &file_, nullptr, nullptr);
    filler.Write();
  }
  TInventory* made = Adopt(new TInventory(id, &file_, nullptr, this));
  // Written while still empty, so the record is there before any holder decides to save.
  made->Write();
  return made;
}

int TUniversalInventory::IsLoaded(int id) const { return id >= 0 && GetReferences(id) > 0 ? 1 : 0; }

// Ids beyond the slot list count as unloaded, and asking does not extend the list.
int TUniversalInventory::GetReferences(int id) const {
  return id >= 0 && static_cast<size_t>(id) < slots_.size() ? slots_[static_cast<size_t>(id)].references : 0;
}

// Forgets the pointer at zero but does not delete; ReleaseInventory does that when Release returns
// 1.
int TUniversalInventory::DropReference(int id) {
  TSlot& slot = Slot(id);
  if (--slot.references < 0) ErrorBox("Negative reference count in ~TInventory");
  if (slot.references == 0) slot.inventory = nullptr;
  return slot.references;
}

std::string TUniversalInventory::GetName(int id) {
  TInventoryRecord record;
  return ReadRecord(id, &record) ? record.name : std::string();
}

int TUniversalInventory::Count() { return file_.GetCount(); }

// Looks without claiming: the record stays free and the hint stays where it is. With none free it
// returns the count, the id an appended record would get.
int TUniversalInventory::FindFreeRecord() {
  const int count = Count();
  for (int i = hint_; i < count; ++i) {
    TInventoryRecord record;
    if (ReadRecord(i, &record) && record.free) return i;
  }
  return count;
}

void TUniversalInventory::FreeRecord(int id) {
  uint8_t bytes[kInventoryIndexBytes];
  if (id < 0 || id >= Count() || file_.ReadIndex(id, bytes) < 0) return;
  // Changes the free field alone, at the offset EncodeInventoryRecord uses. Name and entries
  // remain, which is why a later claim finds them again.
  StoreLe32(bytes + 8, 1);
  file_.WriteIndex(id, bytes);
  // New searches start at the hint, so it must drop to the freed id: with the hint at 9, freeing
  // record 4 brings it back to 4.
  hint_ = std::min(hint_, id);
}

int TUniversalInventory::CreateRandomInventory() {
  // Asking for the id at the count means a new inventory, whether claimed or appended; its real
  // number is read from the result.
  TInventory* made = GetInventory(Count());
  if (!made) return -1;
  const int id = made->GetId();
  // A second, uncounted inventory on the same record, which receives the entries and writes them
  // under the name "Dummy".
  TInventory dummy(id, &file_, "Dummy", nullptr);
  // A remainder of 0 gives one entry, a remainder of 3 gives four.
  const int entries = 1 + plat::Random() % 4;
  for (int i = 0; i < entries; ++i) {
    const int type = kRandomInventoryFirstType + plat::Random() % 3;
    const int y = plat::Random() % 256, x = plat::Random() % 256;
    const TObjectType* kind = objects_ ? objects_->GetType(type) : nullptr;
    dummy.AddEntry(x, y, type, kind ? kind->semantics : TObjectSemantics{}, -1, 0);
  }
  dummy.Write();
  // Released without writing: this copy does not have the new entries and would overwrite them.
  // The next lookup loads them from the file.
  ReleaseInventory(made, 0);
  return id;
}

// Gives each entry the present attributes of its type while keeping the values that belong to the
// single object. Entries of an unknown type are left as they are.
void TUniversalInventory::RefreshAll() {
  // The count is taken once, so records that the loop itself appends to this store are not
  // visited.
  const int count = Count();
  for (int id = 0; id < count; ++id) {
    TInventory* inventory = GetInventory(id);
    if (!inventory) continue;
    for (int i = 0; i < inventory->GetCount(); ++i) {
      TInventoryEntry& e = inventory->Entry(i);
      const TObjectType* kind = objects_ ? objects_->GetType(e.type) : nullptr;
      if (!kind) continue;
      TObjectSemantics fresh = kind->semantics;
      // These values are carried over where both the type and the entry have the attribute; one
      // the type no longer has is dropped.
      for (int attribute : {kAttrDoor, kAttrChest, kAttrTrap, kAttrKey})
        if (HasAttribute(fresh, attribute) && HasAttribute(e.semantics, attribute))
          SetAttribute(fresh, attribute, GetAttribute(e.semantics, attribute));
      // Unlike the others, this attribute is kept even when the type lacks it, provided the
      // enlarged set still fits an object.
      if (HasAttribute(e.semantics, kAttrProperty) && ObjectSemanticsFit(fresh.mask | 1u << kAttrProperty))
        SetAttribute(fresh, kAttrProperty, GetAttribute(e.semantics, kAttrProperty));
      if (HasAttribute(fresh, kAttrInventory)) {
        const int own = HasAttribute(e.semantics, kAttrInventory) ? GetAttribute(e.semantics, kAttrInventory) : 0;
        // A positive id keeps the container's contents; 0 or no attribute gets a new random
        // inventory, or 0 when store 1 is not there. The inventory being refreshed is held by a
        // reference, so it cannot be the record claimed for this, and the entry stays valid.
        const int contents = own > 0 ? own : gInventories[1] ? gInventories[1]->CreateRandomInventory() : 0;
        SetAttribute(fresh, kAttrInventory, contents);
      }
      e.semantics = fresh;
    }
    ReleaseInventory(inventory, 1);
  }
}

// Sizes are remembered per type, with -1 for one not looked up yet. A size that cannot be found is
// reported as 0 by 0.
void TUniversalInventory::PictureSize(int type, int* width, int* height) {
  *width = *height = 0;
  if (type < 0) return;
  if (static_cast<size_t>(type) >= sizes_.size()) {
    if (!sizes_.empty() && (!objects_ || !objects_->GetImages())) return;
    sizes_.resize(static_cast<size_t>(type) + 1, {-1, -1});
  }
  std::pair<int, int>& size = sizes_[static_cast<size_t>(type)];
  if (size.first < 0) {
    // Set before the lookup, so a type without a picture is not looked up again on each call.
    size = {0, 0};
    CImageManager* images = objects_ ? objects_->GetImages() : nullptr;
    const int slot = images && type < images->GetPictureCount(0) ? images->LockPicture(0, type) : -1;
    // The size is copied while the picture is locked; the descriptor is not used after the unlock.
    if (const TPictureDescriptor* picture = slot >= 0 ? images->GetPicture(0, slot) : nullptr)
      size = {picture->width, picture->height};
    if (slot >= 0) images->UnlockPicture(0, slot, 0);
  }
  *width = size.first;
  *height = size.second;
}

// --- Free functions

TInventory* GetInventory(TUniversalInventory* store, int id) { return store ? store->GetInventory(id) : nullptr; }

// The pointer is dead for the caller afterwards unless it holds another reference. Null is
// accepted.
void ReleaseInventory(TInventory* inventory, int write) {
  if (inventory && inventory->Release(write)) delete inventory;
}

// Range checks come first because the store's own lookup would create a record for an id past the
// end. A result counts as a reference and must be released.
TInventory* GetExistingInventory(int store, int id) {
  if (store < 0 || store >= kInventoryStores || !gInventories[store]) return nullptr;
  if (id < 0 || id >= gInventories[store]->Count()) return nullptr;
  return gInventories[store]->GetInventory(id);
}

// Uses an entry by way of a temporary world object. Returns 1 when an object remains, with its
// index in out, and 0 when it was used up or could not be made.
int UseInventoryObject(TInventory* inventory, int entry, CNpc* user, int* out) {
  *out = entry;
  TObject* object = inventory ? inventory->MakeWorldObject(entry) : nullptr;
  if (!object) {
    NoticeBox("Weird shit going on in UseInventoryObject()");
    return 0;
  }
  CObjectManager* objects = inventory->GetStore()->GetObjects();
  // Lets the object say which entry it stands for, since the slot of the returned object decides
  // which entry is updated.
  object->slot = entry;
  const int where = inventory->GetStore()->GetStoreNumber() * (1 << 30) + inventory->GetId();
  TObject* result = objects->UseObject(where, entry, object, user, 0);
  if (!result) {
    // No object came back, so its entry goes too and later indices move down.
    inventory->RemoveEntry(entry);
    return 0;
  }
  *out = result->slot;
  // The use may have changed the inventory or the slot, so the index is checked again. Type and
  // attributes are copied back; place, slot and mark of the entry stay.
  if (inventory->ValidEntry(*out)) {
    inventory->Entry(*out).semantics = result->semantics;
    inventory->Entry(*out).type = result->type;
  }
  objects->DeleteObject(result);
  return 1;
}

std::string EquippedClothingCode(TUniversalInventory* store, int inventoryId, int slot) {
  // The id is checked against the count because a mere question about clothing must not claim or
  // append a record.
  TInventory* inventory = store && inventoryId >= 0 && inventoryId < store->Count() ? store->GetInventory(inventoryId)
                                                                                     : nullptr;
  if (!inventory) return "";
  std::string code;
  const int entry = inventory->FindSlot(slot);
  CObjectManager* objects = store->GetObjects();
  if (entry >= 0 && objects)
    if (const TObjectType* kind = objects->GetType(inventory->Entry(entry).type)) code = ClothingCode(*kind);
  ReleaseInventory(inventory, 0);
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char can hold.
  for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return code;
}
