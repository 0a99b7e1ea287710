// The world map store: reading, the loaded window, queries, changes in place, compression.
#include "world/map.h"

#include <algorithm>
#include <functional>
#include <cstring>

#include "characters/universal_inventory.h"
#include "core/animation_manager.h"
#include "core/block_cache.h"
#include "core/call_log.h"
#include "core/debug_log.h"
#include "core/image_manager.h"
#include "core/little_endian.h"
#include "core/message_box.h"
#include "net/file_transfer.h"
#include "platform/files.h"
#include "world/cell_manager.h"
#include "world/cube_manager.h"
#include "world/object_manager.h"
#include "world/world_delta.h"

// Reads a tile world from its file, holds a band of encoded rows and a smaller decoded window in
// memory, and makes live objects of the entries in that window. Cell lookups prefer the rows in
// memory and fall back to the file. Changes go through WriteCell, which writes the file first and
// then brings the row copy and the window cell up to date. Objects that find no removed entry to
// reuse go to extras_, a list apart from the cells that is merged into them when world.001 is
// written. SetView must run before lookups of loaded cells find anything.
CMap* gMap = nullptr;

namespace {

constexpr const char* kTgaName = "tobrek.tga";
constexpr int kTgaHeaderBytes = 18;

// A slot number is either the index of an entry in its cell or, with the kExtraSlot bit set, an
// index into extras_. Functions taking a slot must test this bit before they use the number as a
// cell index.
bool IsExtraSlot(int slot) { return (static_cast<uint32_t>(slot) & kExtraSlot) != 0; }
int ExtraIndex(int slot) { return static_cast<int>(static_cast<uint32_t>(slot) & ~kExtraSlot); }

}  // namespace

// ---------------------------------------------------------------------------------------
// Opening

CMap::CMap(const char* fileName, int windowWidth, int windowHeight, CImageManager* images,
           CSpriteEngine* engine, CObjectManager* objects, CCubeManager* cubes,
           CSpriteSorter* sorter, CAnimationManager* animations, CCellManager* cells)
    : windowWidth_(windowWidth),
      windowHeight_(windowHeight),
      fileName_(fileName ? fileName : "world.000"),
      images_(images),
      engine_(engine),
      objects_(objects),
      cubes_(cubes),
      sorter_(sorter),
      animations_(animations),
      cells_(cells) {
  RecordCall("CMap(%s,%d,%d)", fileName_.c_str(), windowWidth, windowHeight);
  // The band of rows held in memory is much taller than the window, so a view can move some way up
  // or down without reading the file: a window height of 20 gives 72 rows.
  rowCount_ = 2 * windowHeight_ + 32;
  if (!file_.Open(fileName_.c_str(), "rb+")) {
    // Only a missing world is made anew: one that is there but cannot be opened (or is shorter
    // than its index) must not have the editor's "world.001" written over.
    if (plat::FileExists(fileName_)) ErrorBox("Can't open %s", fileName_.c_str());
    CreateWorld();
    ErrorBox("Don't panic. World recreated. Run newworld.bat if this was the intention");
  }
  // The grid is built straight from the file here. The band of rows stays empty until the first
  // SetView needs it, and cell reads go to the file until then.
  BuildCellGrid();
}

CMap::~CMap() {
  if (windowLoaded_) FreeWindow();
}

void CMap::Reopen(const char* fileName) {
  RecordCall("CMap::Reopen(%s)", fileName);
  // The picture locks and live objects belong to the old world and go before its file does. Extra
  // objects and key states are not reset: BuildCellGrid stamps the same extras on the new world's
  // grid.
  if (windowLoaded_) FreeWindow();
  file_.Close();
  fileName_ = fileName;
  if (!file_.Open(fileName, "rb+")) ErrorBox("Can't open %s", fileName);
  BuildCellGrid();
  // The row copies must be read again, or ReadCell would go on serving the old file's cells from
  // memory.
  LoadRows();
}

TWorldLimits CMap::Limits() const {
  TWorldLimits limits;
  if (objects_) {
    limits.typeCount = objects_->GetTypeCount();
    // An entry keeps its record number in the upper 20 bits of its position word, so the count
    // offered to the decoder is capped whatever the table holds.
    limits.recordCount = std::min(objects_->GetRecordCount(), kMaxRecordNumbers);
  }
  return limits;
}

// ---------------------------------------------------------------------------------------
// Rows and cells

void CMap::LoadRows() {
  file_.SetLimits(Limits());
  // Rows that would lie past the bottom of the map stay as empty vectors, so rows_ has rowCount_
  // elements wherever the band starts.
  rows_.assign(size_t(std::max(0, rowCount_)), {});
  rowOverlaps_.assign(rows_.size(), {});
  for (int i = 0; i < rowCount_; ++i)
    if (firstRow_ + i < kMapRows) RefreshMemoryRow(i);
  rowsLoaded_ = true;
}

int CMap::MemoryRowOf(int row) const {
  // With firstRow_ 100 and rowCount_ 72, row 130 gives 30, while rows 99 and 172 give -1. Callers
  // take -1 as the sign to use the file.
  if (!rowsLoaded_ || row < firstRow_ || row >= firstRow_ + rowCount_ || row >= kMapRows) return -1;
  return row - firstRow_;
}

void CMap::RefreshMemoryRow(int at) {
  std::vector<uint8_t>& bytes = rows_[size_t(at)];
  file_.ReadRowBytes(firstRow_ + at, bytes);
  // The overlap list describes exactly these bytes and is handed to the decoder with them, so the
  // two must be renewed together.
  rowOverlaps_[size_t(at)] = FindOverlappingRecords(bytes.data(), bytes.size());
}

void CMap::ReadCell(int column, int row, TMapCell* out) {
  ReadCellWithin(column, row, out, Limits());
}

void CMap::ReadCellWithin(int column, int row, TMapCell* out, const TWorldLimits& limits) {
  *out = EmptyMapCell();
  // The output has been set to an empty cell by now, so a place off the map reads as a cell with
  // no objects and callers need no check of their own.
  if (!IsMapCell(column, row)) return;
  const int at = MemoryRowOf(row);
  if (at >= 0) {
    const std::vector<uint8_t>& bytes = rows_[size_t(at)];
    // A row held in memory without bytes leaves the cell empty; the file is not asked a second
    // time.
    if (!bytes.empty())
      DecodeRowCell(bytes.data(), bytes.size(), row, column, limits, out, nullptr,
                    &rowOverlaps_[size_t(at)]);
    return;
  }
  file_.SetLimits(limits);
  file_.ReadCell(column, row, out);
}

void CMap::ReadCells(int column0, int row0, int column1, int row1, TMapCell* out) {
  // The end column and row are not included, and cells follow one another row by row. Columns 10
  // to 13 and rows 5 to 7 fill 6 cells, with cell (11, 6) at index 4.
  for (int r = row0; r < row1; ++r)
    for (int c = column0; c < column1; ++c) ReadCell(c, r, out++);
}

// ---------------------------------------------------------------------------------------
// The walk and sight grid

uint32_t CMap::EntryMask(const TMapObject& entry) {
  const int record = entry.Record();
  uint32_t mask = 0;
  // buildMasks_ is filled only while BuildCellGrid runs and spares a record read for each entry.
  // At other times it is empty and the mask comes from the record as it is now.
  if (record >= 0 && size_t(record) < buildMasks_.size())
    mask = buildMasks_[size_t(record)];
  else if (objects_)
    mask = objects_->ReadRecordMask(record);
  // A mask of 0 or of all ones is not taken as the object's own. The type's mask with the entry's
  // shape flags stands in, so the entry can still be stamped by its type.
  if (mask == 0 || mask == 0xFFFFFFFFu) {
    const TObjectType* type = objects_ ? objects_->GetType(entry.Type()) : nullptr;
    mask = MaskWithShapeFlags(type ? type->semantics.mask : 0, entry.shape);
  }
  return mask;
}

void CMap::StampEntry(int column, int row, const TMapObject& entry, bool stamp) {
  if (!cells_) return;
  const int x = column * kCellPixels + entry.X(), y = row * kCellPixels + entry.Y();
  const uint32_t mask = EntryMask(entry);
  if (stamp)
    cells_->StampObject(x, y, entry.Z(), entry.Type(), mask);
  else
    cells_->UnstampObject(x, y, entry.Z(), entry.Type(), mask);
}

void CMap::StampExtras(bool stamp) {
  // An extra's cell number is row * kMapColumns + column, hence the remainder and the quotient. A
  // negative number marks a free slot, which has no footprint.
  for (const TMapExtraObject& extra : extras_)
    if (extra.cell >= 0)
      StampEntry(extra.cell % kMapColumns, extra.cell / kMapColumns, {extra.position, extra.shape},
                 stamp);
}

void CMap::BuildCellGrid() {
  file_.SetLimits(Limits());
  TWorldDamage damage;
  std::vector<TMapCell> cells(kMapColumns);
  if (cells_) cells_->Clear();
  // All record masks are fetched in one go before the rows are walked; EntryMask picks them up
  // from here.
  if (objects_ && cells_) buildMasks_ = objects_->ReadAllRecordMasks();
  for (int r = 0; r < kMapRows; ++r) {
    file_.ReadRow(r, cells.data(), &damage);
    // The last row is still read, so its damage is counted, but it puts no walls or footprints on
    // the grid.
    if (!cells_ || r == kMapRows - 1) continue;
    for (int c = 0; c < kMapColumns; ++c) {
      const TMapCell& cell = cells[size_t(c)];
      if (cell.blocking) cells_->SetWall(c, r);
      for (int i = 0; i < cell.count; ++i)
        if (!cell.objects[i].IsRemoved()) StampEntry(c, r, cell.objects[i], true);
    }
  }
  if (cells_) {
    // Extra objects belong to no row of the file, so the loop above has not seen them and they are
    // stamped separately.
    StampExtras(true);
    cells_->BlockBorders();
  }
  // The masks are a snapshot. Were they kept, a later StampEntry would use them in place of a
  // record changed since, and put on or take off the wrong footprint.
  buildMasks_.clear();
  buildMasks_.shrink_to_fit();
  damage.Notify(fileName_.c_str());
}

void CMap::RebuildCellGridArea(int column, int row, int width, int height) {
  if (!cells_) return;
  const int r0 = std::max(0, row), r1 = std::min(kMapRows, row + height);
  const int c0 = std::max(0, column), c1 = std::min(kMapColumns, column + width);
  // One visitor serves both passes, so the entries taken off are the same as those put back: the
  // live ones in the clamped area and the extras whose cell lies in it.
  auto eachEntry = [&](auto visit) {
    for (int r = r0; r < r1; ++r)
      for (int c = c0; c < c1; ++c) {
        TMapCell cell;
        ReadCell(c, r, &cell);
        for (int i = 0; i < cell.count; ++i)
          if (!cell.objects[i].IsRemoved()) visit(c, r, cell.objects[i]);
      }
    for (const TMapExtraObject& extra : extras_) {
      if (extra.cell < 0) continue;
      const int c = extra.cell % kMapColumns, r = extra.cell / kMapColumns;
      if (c >= c0 && c < c1 && r >= r0 && r < r1)
        visit(c, r, TMapObject{extra.position, extra.shape});
    }
  };
  // The area's footprints come off first: their lights leave the light list and what they
  // hold in cells round the area is given back before they are stamped again.
  eachEntry([&](int c, int r, const TMapObject& entry) { StampEntry(c, r, entry, false); });
  // Clearing also wipes the walls, so they are set again from the cells before the footprints
  // return.
  cells_->ClearArea(column, row, width, height);
  for (int r = r0; r < r1; ++r)
    for (int c = c0; c < c1; ++c) {
      TMapCell cell;
      ReadCell(c, r, &cell);
      if (cell.blocking) cells_->SetWall(c, r);
    }
  eachEntry([&](int c, int r, const TMapObject& entry) { StampEntry(c, r, entry, true); });
}

// ---------------------------------------------------------------------------------------
// The window

void CMap::SetView(int x, int y) {
  // The old window must be let go first: LoadWindowCells resizes the cache and sets its picture
  // slots to -1, after which the old locks could no longer be given back.
  FreeWindow();
  // The view is snapped to a cell corner inside the map, and the loaded area starts up to kMargin
  // cells before it. Were kMargin 4, a view in column 2 would load from column 0 with
  // marginColumns_ 2, and one in column 9 from column 5 with marginColumns_ 4.
  const int c0 = std::clamp(x / kCellPixels, 0, kMapColumns - 1);
  const int r0 = std::clamp(y / kCellPixels, 0, kMapRows - 1);
  const int column0 = std::max(0, c0 - kMargin), row0 = std::max(0, r0 - kMargin);
  const int column1 = std::min(kMapColumns, column0 + windowWidth_ + kMargin);
  const int row1 = std::min(kMapRows, row0 + windowHeight_ + kMargin);
  marginColumns_ = c0 - column0;
  marginRows_ = r0 - row0;
  windowX_ = c0 * kCellPixels;
  windowY_ = r0 * kCellPixels;
  LoadWindowCells(column0, row0, column1, row1);
  LoadWindow(windowX_, windowY_);
  // Blocks are freed only now, after the new window has taken its locks, so a picture that both
  // views use has been locked again before its cache is swept.
  if (images_)
    for (int list = 0; list < images_->GetListCount(); ++list)
      if (TBlockCache* cache = images_->GetCache(list)) cache->FreeReleasedBlocks();
}

void CMap::LoadWindowCells(int column0, int row0, int column1, int row1) {
  // Checking the first and last rows is enough because the band has no gaps. When either is
  // missing, the band is moved to have half its rows above the window: with 72 rows and row0 at
  // 500 it starts at 464, and with row0 at 10 it starts at 0.
  if (MemoryRowOf(row0) < 0 || (row1 - 1 >= row0 && MemoryRowOf(row1 - 1) < 0)) {
    firstRow_ = std::max(0, row0 - rowCount_ / 2);
    LoadRows();
  }
  loadedColumn_ = column0;
  loadedRow_ = row0;
  loadedColumns_ = std::max(0, column1 - column0);
  loadedRows_ = std::max(0, row1 - row0);
  cached_.resize(size_t(loadedColumns_) * size_t(loadedRows_));
  const TWorldLimits limits = Limits();
  for (int r = 0; r < loadedRows_; ++r)
    for (int c = 0; c < loadedColumns_; ++c) {
      TWindowCell& cached = cached_[size_t(r) * size_t(loadedColumns_) + size_t(c)];
      ReadCellWithin(column0 + c, row0 + r, &cached.cell, limits);
      // The vector is reused from view to view, so slot numbers left by the last window must not
      // be taken for locks held by this one.
      cached.floorSlot = cached.secondSlot = -1;
    }
}

void CMap::RelockCellPictures(TWindowCell& cached, const TMapCell& cell) {
  // The old locks go first, so a cached cell holds at most one floor and one second picture
  // however often it is rewritten.
  UnlockCellPictures(cached);
  if (!images_) return;
  // A floor of -1 or a hidden one is drawn with picture 0, while a second tile of -1 locks nothing
  // at all.
  const int floor = (cell.floor == -1 || (cell.flags & kCellFloorHidden)) ? 0 : cell.floor;
  cached.floorSlot = static_cast<int16_t>(images_->LockPicture(kTileList, floor));
  if (cell.second != -1)
    cached.secondSlot = static_cast<int16_t>(images_->LockPicture(kTileList, cell.second));
}

void CMap::UnlockCellPictures(TWindowCell& cached) {
  if (images_ && cached.floorSlot >= 0) images_->UnlockPicture(kTileList, cached.floorSlot, 0);
  if (images_ && cached.secondSlot >= 0) images_->UnlockPicture(kTileList, cached.secondSlot, 0);
  // With the slots back at -1 a second call unlocks nothing, so FreeWindow may run twice in a row.
  cached.floorSlot = cached.secondSlot = -1;
}

void CMap::LoadWindow(int x0, int y0) {
  liveMapObjects_ = 0;
  // This is set before any object is made because ApplyKeyStates, at the end, may write cells, and
  // GetLoadedCell finds the cached copy to update only when the window counts as loaded.
  windowLoaded_ = true;
  for (int r = 0; r < loadedRows_; ++r)
    for (int c = 0; c < loadedColumns_; ++c) {
      TWindowCell& cached = cached_[size_t(r) * size_t(loadedColumns_) + size_t(c)];
      RelockCellPictures(cached, cached.cell);
      const int column = loadedColumn_ + c, row = loadedRow_ + r;
      MakeCellObjectsLive(column * kCellPixels - x0, row * kCellPixels - y0, column, row,
                          cached.cell);
    }
  MakeExtraObjectsLive(loadedColumn_, loadedRow_, loadedColumn_ + loadedColumns_ - 1,
                       loadedRow_ + loadedRows_ - 1, x0, y0);
  // This comes last: key states are applied by walking the live objects, so doors and chests must
  // exist already.
  ApplyKeyStates();
}

TObject* CMap::MakeLiveObject(int x, int y, int slot, const TMapObject& entry, bool window) {
  if (!objects_) return nullptr;
  // An unknown type, or a manager that hands out no object, gives null. Callers count or use the
  // result only after testing it.
  const TObjectType* type = objects_->GetType(entry.Type());
  if (!type) return nullptr;
  TObject* object = objects_->NewObject(entry.Type());
  if (!object) return nullptr;
  object->record = entry.Record();
  object->semantics.mask = MaskWithShapeFlags(object->semantics.mask, entry.shape);
  object->z = object->targetZ = static_cast<int16_t>(entry.Z());
  // For window objects x and y are measured from the window's corner, not the world's; WriteObject
  // adds the corner back.
  object->x = object->previousX = object->drawnX = x;
  object->y = object->previousY = object->drawnY = y;
  object->slot = slot;
  object->frame = 0;
  int animation = type->animation;
  // Objects made from words outside the window loading show the type's useAnimation if it has one
  // and they are breakable.
  if (!window && type->useAnimation > 0 && HasAttribute(object->semantics, kAttrBreakable))
    animation = type->useAnimation;
  if (animation != kNoAnimation && !objects_->LockAnimation(object, animation))
    NoticeBox("Out of bounds animation request");
  const uint32_t kind = type->semantics.mask;
  // Window loading reads the stored record just for types that are doors, chests or traps; other
  // window objects keep the type's semantics with the shape flags. Objects made outside it have
  // their record read whatever the type.
  if (!window || (kind & ((1u << kAttrDoor) | (1u << kAttrChest) | (1u << kAttrTrap)))) {
    objects_->LoadObjectExternalInfo(object);
    // Loading the record may replace the semantics, so the flags from the shape word are put on a
    // second time.
    object->semantics.mask = MaskWithShapeFlags(object->semantics.mask, entry.shape);
  }
  if (images_)
    object->pictureSlot = static_cast<int16_t>(images_->LockPicture(kObjectList, entry.Type()));
  objects_->PlaceCube(object);
  return object;
}

void CMap::MakeCellObjectsLive(int x, int y, int, int, const TMapCell& cell) {
  for (int i = 0; i < cell.count; ++i) {
    const TMapObject& entry = cell.objects[i];
    // Removed entries are skipped but still counted by i, so the slot given to a live object is
    // its true index in the cell and a later write reaches the right entry.
    if (entry.IsRemoved()) continue;
    if (MakeLiveObject(x + entry.X(), y + entry.Y(), i, entry, true)) ++liveMapObjects_;
  }
}

void CMap::MakeExtraObjectsLive(int column0, int row0, int column1, int row1, int x0, int y0) {
  // Both ends are included here, unlike in ReadCells, which is why LoadWindow passes its last
  // column and row. Ends given the wrong way round are swapped.
  if (column0 > column1) std::swap(column0, column1);
  if (row0 > row1) std::swap(row0, row1);
  for (size_t i = 0; i < extras_.size(); ++i) {
    const TMapExtraObject& extra = extras_[i];
    if (extra.cell < 0) continue;
    const int c = extra.cell % kMapColumns, r = extra.cell / kMapColumns;
    if (c < column0 || c > column1 || r < row0 || r > row1) continue;
    const TMapObject entry{extra.position, extra.shape};
    if (MakeLiveObject(c * kCellPixels + entry.X() - x0, r * kCellPixels + entry.Y() - y0,
                       static_cast<int>(kExtraSlot | uint32_t(i)), entry, true))
      ++liveMapObjects_;
  }
}

TObject* CMap::MakeObjectFromWords(int x, int y, int slot, uint32_t position, uint32_t shape) {
  TObject* object = MakeLiveObject(x, y, slot, {position, shape}, false);
  if (object && animations_ && object->animationSlot >= 0) {
    const TAnimationDescriptor* animation =
        animations_->GetAnimation(kAnimationList, object->animationSlot);
    if (animation && animation->frameCount > 0) {
      // Only the drawing place is shifted by the offsets of the first frame; x and y keep the
      // point the caller gave.
      object->drawnX += animation->Frame(0).LeftOffset();
      object->drawnY += animation->Frame(0).TopOffset();
    }
  }
  return object;
}

void CMap::FreeWindow() {
  for (TWindowCell& cached : cached_) UnlockCellPictures(cached);
  // The cells stay in cached_, but GetLoadedCell refuses them once the flag below is cleared.
  if (windowLoaded_ && objects_) objects_->ReleaseAll();
  windowLoaded_ = false;
}

// ---------------------------------------------------------------------------------------
// Queries

TWindowCell* CMap::GetLoadedCell(int column, int row) {
  if (!windowLoaded_) return nullptr;
  const int c = column - loadedColumn_, r = row - loadedRow_;
  if (c < 0 || c >= loadedColumns_ || r < 0 || r >= loadedRows_) return nullptr;
  return &cached_[size_t(r) * size_t(loadedColumns_) + size_t(c)];
}

TWindowCell* CMap::GetCachedCellAt(int x, int y) {
  const int wx = windowX_ + x, wy = windowY_ + y;
  // Integer division rounds toward zero, so without this test a point just left of or above the
  // map would land in column or row 0.
  if (wx < 0 || wy < 0) return nullptr;
  return GetLoadedCell(wx / kCellPixels, wy / kCellPixels);
}

int CMap::GetFloorTileAt(int x, int y) const {
  const TWindowCell* cached = const_cast<CMap*>(this)->GetCachedCellAt(x, y);
  // The result is -1 outside the loaded window and 0 for a cell with no floor or a hidden one, the
  // same picture RelockCellPictures locks for it.
  if (!cached || cached->cell.floor == -1) return cached ? 0 : -1;
  return (cached->cell.flags & kCellFloorHidden) ? 0 : cached->cell.floor;
}

int CMap::GetObjectWords(int column, int row, int slot, uint32_t* position, uint32_t* shape) {
  uint32_t p = 0, s = 0;
  int found = 0;
  // An extra slot is looked up by its index alone, so column and row do not matter for it. Entries
  // marked removed are found too; callers must test the flag in the shape word. When nothing is
  // found both words come back as 0.
  if (IsExtraSlot(slot)) {
    const int index = ExtraIndex(slot);
    if (index < static_cast<int>(extras_.size()) && extras_[size_t(index)].cell >= 0) {
      p = extras_[size_t(index)].position;
      s = extras_[size_t(index)].shape;
      found = 1;
    }
  } else if (slot >= 0) {
    TMapCell cell;
    ReadCell(column, row, &cell);
    if (slot < cell.count) {
      p = cell.objects[slot].position;
      s = cell.objects[slot].shape;
      found = 1;
    }
  }
  if (position) *position = p;
  if (shape) *shape = s;
  return found;
}

uint32_t CMap::GetObjectMaskAt(int x, int y, int slot) {
  uint32_t position = 0, shape = 0;
  if (!GetObjectWords(x / kCellPixels, y / kCellPixels, slot, &position, &shape)) return 0;
  // A removed entry may still carry its old record number, and that record may serve another
  // object, so its mask is not read.
  if (shape & kMapObjectRemoved) return 0;
  return objects_ ? MaskWithShapeFlags(objects_->ReadRecordMask(int(position >> 12)), shape) : 0;
}

bool CMap::FindEntry(int column, int row, uint32_t* mask, int* xOut, int* yOut, int* slotOut, int x,
                     int y, bool door) {
  if (!IsMapCell(column, row) || !objects_) return false;
  // Tests one entry and fills the outputs only on a match. The cell's own entries are tried before
  // the extras that stand in the same cell.
  auto test = [&](const TMapObject& entry, int slot) {
    if (entry.IsRemoved()) return false;
    const TObjectType* type = objects_->GetType(entry.Type());
    if (!type) return false;
    const uint32_t own = MaskWithShapeFlags(objects_->ReadRecordMask(entry.Record()), entry.shape);
    const int ex = column * kCellPixels + entry.X(), ey = row * kCellPixels + entry.Y();
    if (door) {
      if (!(type->semantics.mask & (1u << kAttrDoor))) return false;
      // A door counts only while closed and not locked, and the searched point must also lie under
      // its footprint.
      if (!(own & (1u << kAttrClosed)) || (own & (1u << kAttrLocked))) return false;
      const TCube* cube = cubes_ ? cubes_->GetTemplate(0, entry.Type()) : nullptr;
      // The footprint cell is packed as gr * 512 + gk, with gk taken from x + y: row 3 and gk 5
      // give 1541.
      const int gr = y / kCellPixels, gk = (x + y) / kCellPixels;
      if (!cube || !cells_ || !cells_->FootprintCovers(cube, ex, ey, gr * 512 + gk)) return false;
    } else if (!(type->semantics.mask & *mask) || !(own & *mask)) {
      return false;
    }
    *xOut = ex;
    *yOut = ey;
    *slotOut = slot;
    return true;
  };
  TMapCell cell;
  ReadCell(column, row, &cell);
  for (int i = 0; i < cell.count; ++i)
    if (test(cell.objects[i], i)) return true;
  const int number = CellNumber(column, row);
  for (size_t i = 0; i < extras_.size(); ++i)
    if (extras_[i].cell == number &&
        test({extras_[i].position, extras_[i].shape}, int(kExtraSlot | uint32_t(i))))
      return true;
  return false;
}

int CMap::FindNearestUnlockedDoor(int x, int y, int* xOut, int* yOut, int* slotOut) {
  const int c0 = x / kCellPixels, r0 = y / kCellPixels;
  // Door mode does not read the mask, so a dummy is passed.
  uint32_t none = 0;
  for (int ring = 0; ring <= 7; ++ring)
    for (int r = r0 - ring; r <= r0 + ring; ++r)
      for (int c = c0 - ring; c <= c0 + ring; ++c) {
        // Only the rim of each square is visited, since the inside was done by smaller rings: ring
        // 2 tests 16 cells of its 25. Nearest therefore means the lowest ring, and inside a ring
        // the first row, then the first column, wins. At ring 7 a total of 225 cells has been
        // tried.
        if (std::max(std::abs(r - r0), std::abs(c - c0)) != ring) continue;
        if (FindEntry(c, r, &none, xOut, yOut, slotOut, x, y, true)) return 1;
      }
  return 0;
}

int CMap::FindNearestObjectWith(int x, int y, int* xOut, int* yOut, int* slotOut, uint32_t mask) {
  const int c0 = x / kCellPixels, r0 = y / kCellPixels;
  for (int ring = 0; ring <= 7; ++ring)
    for (int r = r0 - ring; r <= r0 + ring; ++r)
      for (int c = c0 - ring; c <= c0 + ring; ++c) {
        // The search order is that of FindNearestUnlockedDoor. When 0 is returned the outputs have
        // not been touched.
        if (std::max(std::abs(r - r0), std::abs(c - c0)) != ring) continue;
        if (FindEntry(c, r, &mask, xOut, yOut, slotOut, x, y, false)) return 1;
      }
  return 0;
}

// ---------------------------------------------------------------------------------------
// Key states

void CMap::LockKey(int key) {
  // The lower 15 bits hold the key number, so 0x8005 means key 5. The list has one state per key
  // and a new state overwrites the old; it is kept so that doors and chests loaded by later views
  // get it too.
  const uint16_t number = static_cast<uint16_t>(key & 0x7FFF);
  auto at = std::find_if(keyStates_.begin(), keyStates_.end(),
                         [&](uint16_t s) { return (s & 0x7FFF) == number; });
  if (at == keyStates_.end()) at = keyStates_.insert(keyStates_.end(), number);
  *at = number;
  ApplyKeyState(*at);
}

void CMap::UnlockKey(int key) {
  const uint16_t number = static_cast<uint16_t>(key & 0x7FFF);
  auto at = std::find_if(keyStates_.begin(), keyStates_.end(),
                         [&](uint16_t s) { return (s & 0x7FFF) == number; });
  if (at == keyStates_.end()) at = keyStates_.insert(keyStates_.end(), number);
  *at = number | kKeyUnlocked;
  // This reaches the objects that are live now; the others are caught by ApplyKeyStates when their
  // window is loaded.
  ApplyKeyState(*at);
}

void CMap::ApplyKeyState(uint16_t state) {
  if (!objects_) return;
  const int key = state & 0x7FFF;
  const bool unlock = (state & kKeyUnlocked) != 0;
  for (int i = 0; i < objects_->GetObjectCount(); ++i) {
    TObject* object = objects_->GetObject(i);
    TObjectSemantics& s = object->semantics;
    int value;
    // The value of the door or chest attribute is the number of its key. An object with both
    // attributes is judged as a door.
    if (HasAttribute(s, kAttrDoor))
      value = GetAttribute(s, kAttrDoor);
    else if (HasAttribute(s, kAttrChest))
      value = GetAttribute(s, kAttrChest);
    else
      continue;
    if (value != key) continue;
    const bool locked = HasAttribute(s, kAttrLocked);
    // An object already in the wanted state is skipped, which avoids a needless write to the
    // record and the map each time a window is loaded.
    if (unlock == !locked) continue;
    const int wx = objects_->WorldX(*object), wy = objects_->WorldY(*object);
    // The footprint must come off with the mask it was put on with, so this is done before the
    // attributes change and the stamp follows after them.
    if (cells_) cells_->UnstampObject(wx, wy, object->z, object->type, s.mask);
    if (unlock) {
      RemoveAttribute(s, kAttrLocked);
    } else {
      SetAttribute(s, kAttrLocked, 0);
      // Locking also closes the object, whereas unlocking leaves its closed state alone.
      SetAttribute(s, kAttrClosed, 0);
    }
    objects_->SaveObjectExternalInfo(object);
    // The record has been saved above; mode 0 rewrites the map entry, so the flags in its shape
    // word follow the new mask.
    WriteObject(0, windowX_, windowY_, object);
    if (cells_) cells_->StampObject(wx, wy, object->z, object->type, s.mask);
  }
}

void CMap::ApplyKeyStates() {
  for (uint16_t state : std::vector<uint16_t>(keyStates_)) ApplyKeyState(state);
}

// ---------------------------------------------------------------------------------------
// Changes in place

bool CMap::WriteCell(int column, int row, const TMapCell* cell) {
  if (!cell || !IsMapCell(column, row)) return false;
  // The file comes first: when it refuses the cell, the row copy and the window keep the old
  // contents and still agree with it. This method touches neither the walk grid nor the live
  // objects; callers must see to those.
  if (!file_.WriteCell(column, row, *cell)) {
    DebugLog("WriteCell: the record of row %d, column %d cannot take %d entries: not written", row,
             column, cell->count);
    return false;
  }
  if (const int at = MemoryRowOf(row); at >= 0) RefreshMemoryRow(at);
  if (TWindowCell* cached = GetLoadedCell(column, row)) {
    // The pictures are locked again because the floor or second tile may have changed.
    RelockCellPictures(*cached, *cell);
    cached->cell = *cell;
  }
  return true;
}

void CMap::ReleaseRecord(int record) {
  if (objects_ && record >= 0) objects_->FreeRecord(record);
}

void CMap::WriteCellObjects(int column, int row, const TMapCell* cell) {
  if (!cell || !IsMapCell(column, row)) return;
  TMapCell old;
  ReadCell(column, row, &old);
  // The number of entries the cell has is not changed. With 2 old entries and 4 new ones, the
  // first two are replaced in place and the others go to extras_; with 4 old and 2 new, entries 2
  // and 3 are marked removed.
  const int m = old.count, n = std::min<int>(cell->count, kMaxCellObjects);
  // Records the new record still names stay in use.
  auto referenced = [&](int record) {
    for (int i = 0; i < n; ++i)
      if (!cell->objects[i].IsRemoved() && cell->objects[i].Record() == record) return true;
    return false;
  };
  const int number = CellNumber(column, row);
  for (TMapExtraObject& extra : extras_)
    if (extra.cell == number) {
      // The cell's old extras are let go before new ones are added, so their slots in the list can
      // be taken again at once.
      if (!referenced(int(extra.position >> 12))) ReleaseRecord(int(extra.position >> 12));
      extra.cell = -1;
    }
  for (int i = m; i < n; ++i)
    if (!cell->objects[i].IsRemoved())
      AddExtraObject(column * kCellPixels, row * kCellPixels, cell->objects[i].position,
                     cell->objects[i].shape);
  TMapCell written = *cell;
  written.count = static_cast<uint8_t>(m);
  for (int i = 0; i < m; ++i) {
    const TMapObject& before = old.objects[i];
    if (i >= n) written.objects[i] = {before.position, before.shape | kMapObjectRemoved};
    const TMapObject& now = written.objects[i];
    // A record is released only when its entry has gone or names another one, and no new entry
    // still uses it. Without the second test, an entry that merely moved to another place in the
    // list would lose its record.
    if (!before.IsRemoved() && (now.IsRemoved() || now.Record() != before.Record()) &&
        !referenced(before.Record()))
      ReleaseRecord(before.Record());
  }
  WriteCell(column, row, &written);
}

void CMap::ClearCell(int column, int row) {
  TMapCell cell;
  ReadCell(column, row, &cell);
  for (int i = 0; i < cell.count; ++i) {
    if (!cell.objects[i].IsRemoved()) ReleaseRecord(cell.objects[i].Record());
    // The entries are marked, not cut off, so the cell keeps its count and AddEntry can reuse
    // their places.
    cell.objects[i].shape |= kMapObjectRemoved;
  }
  cell.floor = cell.second = -1;
  WriteCell(column, row, &cell);
  // The extra objects' records are freed with them, as the entries' are: no entry names them
  // any more, and a record nobody names would never be handed out again.
  DropCellExtras(column * kCellPixels, row * kCellPixels);
}

void CMap::SetFloorTile(int column, int row, int picture) {
  TMapCell cell;
  // The whole cell is read and written back so that its objects, flags and other tile survive the
  // change.
  ReadCell(column, row, &cell);
  cell.floor = static_cast<int16_t>(picture);
  WriteCell(column, row, &cell);
}

void CMap::SetSecondTile(int column, int row, int picture) {
  TMapCell cell;
  ReadCell(column, row, &cell);
  cell.second = static_cast<int16_t>(picture);
  WriteCell(column, row, &cell);
}

void CMap::SetTiles(int column0, int row0, int column1, int row1, const TMapCell* cells) {
  for (int r = row0; r < row1; ++r)
    for (int c = column0; c < column1; ++c, ++cells) {
      // A floor of -1 leaves the old floor as it is, but a second tile of -1 is written and so
      // takes the old one away.
      if (cells->floor != -1) SetFloorTile(c, r, cells->floor);
      SetSecondTile(c, r, cells->second);
    }
}

int CMap::FirstRemovedEntry(const TMapCell& cell) const {
  for (int i = 0; i < cell.count; ++i)
    if (cell.objects[i].IsRemoved()) return i;
  return -1;
}

int CMap::AddEntry(int x, int y, TMapObject words, int* record) {
  *record = objects_ ? objects_->AllocRecord() : kNoRecord;
  // With no free record nothing is written, and the caller sees kNoSlot together with kNoRecord.
  if (*record == kNoRecord) return kNoSlot;
  // The lower 12 bits of the position word are kept and the rest becomes the new record number:
  // 0x5123 with record 7 turns into 0x7123.
  words.position = (words.position & 0xFFFu) | (uint32_t(*record) << 12);
  words.shape &= ~kMapObjectRemoved;
  const int column = x / kCellPixels, row = y / kCellPixels;
  TMapCell cell;
  ReadCell(column, row, &cell);
  // A cell does not grow here: a new object takes the place of a removed entry or, when there is
  // none, goes to the extra list.
  const int free = FirstRemovedEntry(cell);
  if (free >= 0) {
    cell.objects[free] = words;
    WriteCell(column, row, &cell);
    return free;
  }
  return static_cast<int>(kExtraSlot | uint32_t(AddExtraObject(x, y, words.position, words.shape)));
}

void CMap::RemoveEntry(int x, int y, int slot, int record) {
  ReleaseRecord(record);
  if (IsExtraSlot(slot)) {
    const int index = ExtraIndex(slot);
    // The slot is only marked free. Erasing it would shift the indexes behind it, and live objects
    // hold those as their slots.
    if (index < static_cast<int>(extras_.size())) extras_[size_t(index)].cell = -1;
    return;
  }
  const int column = x / kCellPixels, row = y / kCellPixels;
  TMapCell cell;
  ReadCell(column, row, &cell);
  if (slot < 0 || slot >= cell.count) return;
  cell.objects[slot].shape |= kMapObjectRemoved;
  WriteCell(column, row, &cell);
}

void CMap::RewriteEntry(int x, int y, int slot, TMapObject words) {
  const int column = x / kCellPixels, row = y / kCellPixels;
  if (IsExtraSlot(slot)) {
    const int index = ExtraIndex(slot);
    if (index < static_cast<int>(extras_.size()))
      extras_[size_t(index)] = {CellNumber(column, row), words.position, words.shape};
    return;
  }
  TMapCell cell;
  ReadCell(column, row, &cell);
  if (slot < 0 || slot >= cell.count) return;
  cell.objects[slot] = words;
  WriteCell(column, row, &cell);
}

bool CMap::LiveEntryAt(int column, int row, int slot, TMapObject* entry) {
  uint32_t position = 0, shape = 0;
  if (!GetObjectWords(column, row, slot, &position, &shape) || (shape & kMapObjectRemoved))
    return false;
  *entry = {position, shape};
  return true;
}

TMapObject CMap::WordsOf(const TObject& object, int x, int y) const {
  return PackMapObject(x, y, object.record, int32_t(object.z) << 16, object.type,
                       object.semantics.mask, false);
}

void CMap::WriteObject(int mode, int windowX, int windowY, TObject* object) {
  RecordCall("CMap::WriteObject(%d,%d,%d)", mode, windowX, windowY);
  if (!object) return;
  // Object places are relative to the window, so its corner is added. Negative sums are refused
  // before the division, which would round small ones to cell 0.
  const int x = windowX + object->x, y = windowY + object->y;
  if (x < 0 || y < 0 || !IsMapCell(x / kCellPixels, y / kCellPixels)) {
    DebugLog("WriteObject: (%d, %d) lies off the map: not written", x, y);
    return;
  }
  const uint32_t mask = object->semantics.mask;
  if (mode == 1) {
    // The words are packed with the object's old record number; AddEntry puts the new one in its
    // place and stores it in object->record.
    const int slot = AddEntry(x, y, WordsOf(*object, x, y), &object->record);
    if (slot == kNoSlot) return;
    object->slot = slot;
    if (cells_) cells_->StampObject(x, y, object->z, object->type, mask);
    return;
  }
  if (mode == 2) {
    // The object is taken off the grid with its present mask, so that must still be the one it was
    // stamped with.
    if (cells_) cells_->UnstampObject(x, y, object->z, object->type, mask);
    RemoveEntry(x, y, object->slot, object->record);
    return;
  }
  // The rewrite leaves the walk grid alone. A caller that changes the mask must unstamp before and
  // stamp after, as ApplyKeyState does.
  RewriteEntry(x, y, object->slot, WordsOf(*object, x, y));
}

// The footprints go on and off the grid with the masks it was built with (the entries' records,
// as BuildCellGrid stamps them), so what a write takes off is what was put on.
int CMap::WriteEntry(int mode, int x, int y, uint32_t position, uint32_t shape, int slot,
                     int* record) {
  RecordCall("CMap::WriteEntry(%d,%d,%d,%d)", mode, x, y, slot);
  // The output is set before the checks, so it is defined on the early return too: kNoRecord for
  // an add, and otherwise the number in the given words.
  if (record) *record = mode == 1 ? kNoRecord : static_cast<int>(position >> 12);
  if (x < 0 || y < 0 || !IsMapCell(x / kCellPixels, y / kCellPixels))
    return mode == 1 ? kNoSlot : slot;
  const int column = x / kCellPixels, row = y / kCellPixels;
  const TMapObject words{position, shape};
  if (mode == 1) {
    int number = kNoRecord;
    const int at = AddEntry(x, y, words, &number);
    if (record) *record = number;
    TMapObject added;
    // The entry is read back before it is stamped, so one that the file did not take leaves no
    // footprint on the grid.
    if (at != kNoSlot && LiveEntryAt(column, row, at, &added)) StampEntry(column, row, added, true);
    return at;
  }
  // The entry as it stands comes off the grid; an extra entry is stamped in its own cell.
  TMapObject before;
  int beforeColumn = column, beforeRow = row;
  if (IsExtraSlot(slot) && ExtraIndex(slot) < static_cast<int>(extras_.size()) &&
      extras_[size_t(ExtraIndex(slot))].cell >= 0) {
    beforeColumn = extras_[size_t(ExtraIndex(slot))].cell % kMapColumns;
    beforeRow = extras_[size_t(ExtraIndex(slot))].cell / kMapColumns;
  }
  const bool stood = LiveEntryAt(beforeColumn, beforeRow, slot, &before);
  if (stood) StampEntry(beforeColumn, beforeRow, before, false);
  if (mode == 2) {
    // An entry removed already keeps its old record number, which may be another object's now.
    if (stood) RemoveEntry(x, y, slot, before.Record());
    return slot;
  }
  // The words are stored even when the old entry was marked removed, which brings it back if they
  // lack the removed flag.
  RewriteEntry(x, y, slot, words);
  TMapObject after;
  // Words that carry the removed flag fail this test, so the entry stays off the grid.
  if (LiveEntryAt(column, row, slot, &after)) StampEntry(column, row, after, true);
  return slot;
}

// ---------------------------------------------------------------------------------------
// Region-part cell records: i32 column and row from the part's origin, a 128-byte cell record
// (head, the entries, the rest zero), then each entry's 20-byte attribute record.

void CMap::WriteMapTileToDiskFile(FILE* file, int column, int row, int originColumn,
                                  int originRow) {
  TMapCell cell;
  ReadCell(column, row, &cell);
  TMapCell out = cell;
  // The list is built again from nothing: removed entries drop out and the cell's extras join the
  // rest, so the part needs no extra list of its own.
  out.count = 0;
  auto add = [&](const TMapObject& entry) {
    if (out.count >= kMaxCellObjects) ErrorBox("Error in compression in WriteMapTileToDiskFile");
    out.objects[out.count++] = entry;
  };
  for (int i = 0; i < cell.count; ++i)
    if (!cell.objects[i].IsRemoved()) add(cell.objects[i]);
  const int number = CellNumber(column, row);
  for (const TMapExtraObject& extra : extras_)
    if (extra.cell == number) add({extra.position, extra.shape});
  // A cell with 3 objects takes 8 + 128 + 3 * 20 = 196 bytes.
  std::vector<uint8_t> bytes(8 + kCellSlotBytes, 0);
  StoreLe32(bytes.data(), static_cast<uint32_t>(column - originColumn));
  StoreLe32(bytes.data() + 4, static_cast<uint32_t>(row - originRow));
  std::vector<uint8_t> record;
  EncodeCellRecord(out, record);
  std::copy(record.begin(), record.end(), bytes.begin() + 8);
  for (int i = 0; i < out.count; ++i) {
    TObjectSemantics semantics{};
    // An entry whose record cannot be read still gets a free one written, because the reader
    // expects one attribute record per entry and would lose its place otherwise.
    if (!objects_ || !objects_->ReadRecord(out.objects[i].Record(), &semantics))
      MakeFreeSemantics(semantics);
    uint8_t stored[kSemanticsBytes];
    EncodeSemantics(semantics, stored);
    bytes.insert(bytes.end(), stored, stored + kSemanticsBytes);
  }
  std::fwrite(bytes.data(), 1, bytes.size(), file);
}

bool CMap::ReadMapTileFromDiskFile(FILE* file, int columnOffset, int rowOffset) {
  uint8_t head[8 + kCellSlotBytes];
  if (std::fread(head, 1, sizeof head, file) != sizeof head) return false;
  // The part's place plus the origin, summed wide: a cell off the map is refused below.
  const int64_t columnAt = int64_t{static_cast<int32_t>(LoadLe32(head))} + columnOffset;
  const int64_t rowAt = int64_t{static_cast<int32_t>(LoadLe32(head + 4))} + rowOffset;
  const bool onMap = columnAt >= 0 && columnAt < kMapColumns && rowAt >= 0 && rowAt < kMapRows;
  // A cell off the map becomes (-1, -1) and is refused only after its attribute records have been
  // read, so the file then stands at the next cell.
  const int column = onMap ? static_cast<int>(columnAt) : -1;
  const int row = onMap ? static_cast<int>(rowAt) : -1;
  TMapCell cell = EmptyMapCell();
  const uint8_t* record = head + 8;
  cell.floor = static_cast<int16_t>(LoadLe16(record));
  cell.second = static_cast<int16_t>(LoadLe16(record + 2));
  cell.blocking = static_cast<int16_t>(LoadLe16(record + 4));
  cell.count = record[6];
  cell.flags = record[7];
  // The count comes from the file and must be checked before it is used to fill the fixed array of
  // objects.
  if (cell.count > kMaxCellObjects) {
    DebugLog("Region part: a cell record of %d objects is refused", cell.count);
    return false;
  }
  for (int i = 0; i < cell.count; ++i) {
    // Entries start at byte 8 and take 8 bytes each, so entry 2 has its position at 24 and its
    // shape at 28.
    cell.objects[i].position = LoadLe32(record + 8 + 8 * i);
    cell.objects[i].shape = LoadLe32(record + 12 + 8 * i);
  }
  std::vector<TObjectSemantics> semantics(cell.count);
  for (int i = 0; i < cell.count; ++i) {
    uint8_t stored[kSemanticsBytes];
    if (std::fread(stored, 1, sizeof stored, file) != sizeof stored ||
        !DecodeSemantics(stored, &semantics[size_t(i)]))
      return false;
  }
  if (!IsMapCell(column, row) || !objects_) return false;
  for (int i = 0; i < cell.count; ++i) {
    // An entry of a type this world does not have is kept as a removed one and uses up no record.
    if (cell.objects[i].Type() >= objects_->GetTypeCount()) {
      cell.objects[i].shape |= kMapObjectRemoved;
      continue;
    }
    // Record numbers in the part belong to the world it was saved from, so each entry kept gets a
    // record of this world, filled from the part.
    const int number = objects_->AllocRecord();
    if (number == kNoRecord) return false;
    objects_->WriteRecord(number, semantics[size_t(i)]);
    cell.objects[i].position = (cell.objects[i].position & 0xFFFu) | (uint32_t(number) << 12);
  }
  WriteCellObjects(column, row, &cell);
  return true;
}

// ---------------------------------------------------------------------------------------
// The extra-object list

int CMap::AddExtraObject(int x, int y, uint32_t position, uint32_t shape) {
  // The first free slot is used before the list grows. The index returned becomes a slot number
  // once the caller adds kExtraSlot.
  const TMapExtraObject entry{CellNumber(x / kCellPixels, y / kCellPixels), position, shape};
  for (size_t i = 0; i < extras_.size(); ++i)
    if (extras_[i].cell < 0) {
      extras_[i] = entry;
      return static_cast<int>(i);
    }
  extras_.push_back(entry);
  return static_cast<int>(extras_.size() - 1);
}

void CMap::FreeCellExtras(int x, int y) {
  const int number = CellNumber(x / kCellPixels, y / kCellPixels);
  // Only the slots are freed here, not the attribute records; DropCellExtras frees both.
  for (TMapExtraObject& extra : extras_)
    if (extra.cell == number) extra.cell = -1;
}

void CMap::DropCellExtras(int x, int y) {
  const int number = CellNumber(x / kCellPixels, y / kCellPixels);
  for (TMapExtraObject& extra : extras_)
    if (extra.cell == number) {
      ReleaseRecord(int(extra.position >> 12));
      extra.cell = -1;
    }
}

void CMap::MoveExtraObjects(int x, int y, int column, int row) {
  const int number = CellNumber(x / kCellPixels, y / kCellPixels);
  // The source is given in pixels and the target in cells. Footprints on the walk grid do not move
  // with the list.
  for (TMapExtraObject& extra : extras_)
    if (extra.cell == number) extra.cell = CellNumber(column, row);
}

void CMap::WriteModifyFile() {
  if (!WriteExtraObjectFile("modify.000", extras_)) ErrorBox("Can't open modify.000");
}

void CMap::ReadModifyFile(const char* fileName) {
  RecordCall("CMap::ReadModifyFile(%s)", fileName);
  // Reading into a list apart keeps the old extras at hand for the unstamping below.
  std::vector<TMapExtraObject> read;
  if (!ReadExtraObjectFile(fileName, Limits(), read)) ErrorBox("Can't open %s", fileName);
  // The walk grid trades the old list's footprints for the new one's.
  StampExtras(false);
  extras_ = std::move(read);
  StampExtras(true);
}

// ---------------------------------------------------------------------------------------
// Compression and creation

bool CMap::Compress() {
  NoticeBox("Stand by for compression of world");
  int objects = 0;
  if (!WriteCompressedWorld(false, &objects)) return false;
  NoticeBox("Map compressed. (%d Objects)", objects);
  return true;
}

bool CMap::CompressAndUpdate() {
  NoticeBox("Stand by for world updating");
  int objects = 0;
  // The update also refreshes each written object from its type through UpdateEntry, which plain
  // compression does not.
  if (!WriteCompressedWorld(true, &objects)) return false;
  NoticeBox("Map updated. (%d Objects)", objects);
  return true;
}

uint32_t CMap::UpdateEntry(uint32_t position, uint32_t shape, bool extra) {
  if (!objects_) return shape;
  // The shape word holds the type in bits 10 to 23, below 8 bits of flags: 0x01001405 has type 5,
  // lower bits 5 and flags 0x01000000.
  int type = static_cast<int>((shape >> 10) & 0x3FFF);
  if (type >= objects_->GetTypeCount()) {
    NoticeBox("Corrupt object parent index %d. Max is %d. Defaulting it to parent 0", type,
              objects_->GetTypeCount());
    type = 0;
  }
  TObjectType* kind = objects_->GetType(type);
  if (!kind) return shape;
  // Lockable doors and chests: the type table keeps the bit for the rest of the run.
  if (HasAttribute(kind->semantics, kAttrDoor) || HasAttribute(kind->semantics, kAttrChest))
    SetAttribute(kind->semantics, kAttrClosed, 0);
  const int record = static_cast<int>(position >> 12);
  // A record that cannot be read or is free counts as one without attributes, so the object starts
  // from its type alone.
  TObjectSemantics current{};
  if (!objects_->ReadRecord(record, &current) || IsFreeSemantics(current))
    current = TObjectSemantics{};
  // The new record begins as a copy of the type's semantics, and what belongs to the single object
  // is carried over. Door, chest, trap and key values pass only if the type still has the
  // attribute; the property and the lock pass regardless.
  TObjectSemantics updated = kind->semantics;
  for (int attribute : {kAttrDoor, kAttrChest, kAttrTrap, kAttrKey})
    if (HasAttribute(current, attribute) && HasAttribute(updated, attribute))
      SetAttribute(updated, attribute, GetAttribute(current, attribute));
  if (HasAttribute(current, kAttrProperty))
    SetAttribute(updated, kAttrProperty, GetAttribute(current, kAttrProperty));
  if (HasAttribute(current, kAttrLocked)) SetAttribute(updated, kAttrLocked, 0);
  // Containers keep an inventory of the second store they have; without one (or with a number
  // the store does not hold) they get a new one there.
  if (HasAttribute(updated, kAttrInventory)) {
    TUniversalInventory* store = gInventories[1];
    const int kept = HasAttribute(current, kAttrInventory) ? GetAttribute(current, kAttrInventory) : 0;
    // With a Count of 10, inventory 9 is kept and 10 is not. When the store is not there, any
    // number from 1 up is kept unchecked.
    if (kept >= 1 && (!store || kept < store->Count())) {
      SetAttribute(updated, kAttrInventory, kept);
    } else if (store) {
      TInventory* made = store->GetInventory(store->Count());
      if (made) {
        SetAttribute(updated, kAttrInventory, made->GetId());
        ReleaseInventory(made, 1);
      }
    }
  }
  uint32_t flags = shape & 0xFF000000u;
  auto setFlag = [&](uint32_t flag, bool on) { flags = on ? (flags | flag) : (flags & ~flag); };
  // An entry in a cell gets its roof attribute set to match the old record and loses the breakable
  // flag. An extra object keeps the type's roof attribute in its record, and takes both flags from
  // the old record.
  if (!extra) {
    if (HasAttribute(current, kAttrRoof))
      SetAttribute(updated, kAttrRoof, 0);
    else
      RemoveAttribute(updated, kAttrRoof);
    setFlag(kMapObjectRoof, HasAttribute(current, kAttrRoof));
    setFlag(kMapObjectBreakable, false);
    objects_->WriteRecord(record, updated);
  } else {
    objects_->WriteRecord(record, updated);
    setFlag(kMapObjectRoof, HasAttribute(current, kAttrRoof));
    setFlag(kMapObjectBreakable, HasAttribute(current, kAttrBreakable));
  }
  setFlag(kMapObjectWalkThrough, HasAttribute(updated, kAttrWalkThrough));
  setFlag(kMapObjectMove, HasAttribute(updated, kAttrMove));
  // The lower 10 bits pass unchanged, while the type and flags are put back as worked out above.
  return (shape & 0x3FFu) | (uint32_t(type) << 10) | flags;
}

bool CMap::WriteWorld001(bool repairTypes, const std::function<bool(TMapObject&, bool)>& change,
                         CWorldFileWriter& writer) {
  std::vector<TMapCell> cells(kMapColumns);
  TWorldLimits limits = Limits();
  // Repairing type numbers past the table keeps such entries instead of leaving them out.
  if (repairTypes) limits.typeCount = kMaxTypeNumbers;
  // What the file's damage leaves out of the new world is named in one notice.
  TWorldDamage dropped;
  for (int r = 0; r < kMapRows; ++r) {
    file_.SetLimits(limits);
    file_.ReadRow(r, cells.data(), &dropped);
    for (TMapCell& cell : cells) {
      // Entries kept move up over the removed ones, so A, removed, B becomes A, B with a count of
      // 2. The row's extras are then appended to their cells.
      int kept = 0;
      for (int i = 0; i < cell.count; ++i) {
        TMapObject entry = cell.objects[i];
        if (entry.IsRemoved()) continue;
        // A false from change ends the writing at once; the caller then returns without committing
        // the new file.
        if (!change(entry, false)) return false;
        cell.objects[kept++] = entry;
      }
      cell.count = static_cast<uint8_t>(kept);
    }
    for (const TMapExtraObject& extra : extras_) {
      if (extra.cell < 0 || extra.cell / kMapColumns != r) continue;
      TMapCell& cell = cells[size_t(extra.cell % kMapColumns)];
      // Extras can bring a cell over its limit. The whole job stops then, so no object is lost
      // without notice.
      if (cell.count >= kMaxCellObjects) {
        NoticeBox(
            "Error in world compression. Object overflow in row %d, column %d: nothing written", r,
            extra.cell % kMapColumns);
        return false;
      }
      TMapObject entry{extra.position, extra.shape};
      if (!change(entry, true)) return false;
      cell.objects[cell.count++] = entry;
    }
    if (!writer.AddRow(cells.data())) {
      NoticeBox("Error in world compression: world.001 cannot be written");
      return false;
    }
  }
  dropped.Notify(fileName_.c_str());
  return true;
}

bool CMap::CommitWorld001(CWorldFileWriter& writer) {
  if (writer.Commit()) return true;
  NoticeBox("Error in world compression: world.001 cannot be written");
  return false;
}

// "world.001" is written whole before anything else of the set and put in place last, so a
// failure on the way leaves the previous world.001 with the files it was made with.
bool CMap::WriteCompressedWorld(bool update, int* objectsWritten) {
  auto change = [&](TMapObject& entry, bool extra) {
    if (update) entry.shape = UpdateEntry(entry.position, entry.shape, extra);
    return true;
  };
  CWorldFileWriter writer("world.001");
  if (!WriteWorld001(update, change, writer)) return false;
  if (objects_) {
    if (update) {
      objects_->CopySemanticsFile("objects.001");
      objects_->SaveFreeList("extfree.001");
    } else {
      objects_->SaveFreeList("extfree.001");
      objects_->CopySemanticsFile("objects.001");
    }
  }
  // The stores are packed after the rows are written, since UpdateEntry may have added inventories
  // on the way.
  PackInventoryStores();
  if (!CommitWorld001(writer)) return false;
  *objectsWritten = writer.ObjectsWritten();
  return true;
}

void CMap::PackInventoryStores() {
  std::vector<FILE*> files;
  std::vector<const char*> names;
  for (const char* name : kInventoryBundleNames)
    if (FILE* file = plat::OpenFile(name, "rb")) {
      files.push_back(file);
      names.push_back(name);
    }
  // The two lists run in step, so a bundle file that cannot be opened is left out of both. The
  // files must stay open until PackFiles returns.
  PackFiles("master.inv", files.data(), names.data(), static_cast<int>(files.size()));
  for (FILE* file : files) std::fclose(file);
}

bool CMap::CreateWorld() {
  FILE* tga = plat::OpenFile(kTgaName, "rb");
  if (!tga) ErrorBox("Tobrek.tga not found");
  // The picture covers the upper half of the map, with one pixel of 3 bytes per cell.
  std::vector<uint8_t> pixels(size_t(kMapColumns) * 3 * (kMapRows / 2));
  uint8_t header[kTgaHeaderBytes];
  const bool whole = std::fread(header, 1, sizeof header, tga) == sizeof header &&
                     std::fread(pixels.data(), 1, pixels.size(), tga) == pixels.size();
  std::fclose(tga);
  if (!whole)
    ErrorBox("Tobrek.tga is too short: it needs %d x %d pixels", kMapColumns, kMapRows / 2);
  CWorldFileWriter writer("world.001");
  std::vector<TMapCell> cells(kMapColumns, EmptyMapCell());
  for (int r = 0; r < kMapRows; ++r) {
    for (int c = 0; c < kMapColumns; ++c) {
      int floor = 4;
      // TGA stores colours as blue, green, red, so byte 2 is red. Where it is 0 the floor is a 2
      // by 2 pattern of tiles 0 to 3: row 5, column 2 gives 2. Other cells, and the whole lower
      // half, get tile 4.
      if (r < kMapRows / 2 && pixels[(size_t(r) * kMapColumns + size_t(c)) * 3 + 2] == 0)
        floor = (r % 2) * 2 + (c % 2);
      cells[size_t(c)].floor = static_cast<int16_t>(floor);
    }
    writer.AddRow(cells.data());
  }
  const bool written = writer.Commit();
  if (objects_) objects_->SaveFreeList("extfree.001");
  NoticeBox("Map created. (%d Objects)", 0);
  return written;
}

void CMap::MarkWaterCells() {
  NoticeBox("Stand by for fog warping...");
  std::vector<TMapCell> cells(kMapColumns);
  file_.SetLimits(Limits());
  for (int r = 0; r < kMapRows; ++r) {
    if (!file_.ReadRow(r, cells.data())) continue;  // a damaged row is not written
    for (int c = 0; c < kMapColumns; ++c) {
      TMapCell& cell = cells[size_t(c)];
      // Both ends count: floors 201 and 206 get the flag, 200 and 207 do not. Writing through
      // WriteCell keeps the rows in memory and the window in step.
      if (cell.floor >= 201 && cell.floor <= 206) {
        cell.flags |= kCellDaylight;
        WriteCell(c, r, &cell);
      }
    }
  }
  NoticeBox("Fog warping complete.");
}

// ---------------------------------------------------------------------------------------
// The multiplayer world delta

bool CMap::MakeDelta(const char* baseWorld, const char* baseObjects, const char* deltaFile) {
  RecordCall("CMap::MakeDelta(%s,%s,%s)", baseWorld, baseObjects, deltaFile);
  // Changes are written to the file at once, so the file holds the current world.
  return MakeWorldDelta(fileName_.c_str(), baseWorld, baseObjects, extras_, objects_, deltaFile);
}

void CMap::ApplyDelta(const char* baseWorld, const char* baseObjects, const uint8_t* bytes,
                      int size) {
  RecordCall("CMap::ApplyDelta(%s,%s,%d)", baseWorld, baseObjects, size);
  // A negative size is passed on as 0, since turning it into size_t would make it huge.
  ApplyWorldDelta(baseWorld, baseObjects, bytes, size > 0 ? static_cast<size_t>(size) : 0);
}

// ---------------------------------------------------------------------------------------
// Renumbering

bool CMap::RenumberEntry(TMapObject& entry) {
  const uint32_t position = entry.position, shape = entry.shape;
  int type = static_cast<int>((shape >> 10) & 0x3FFF);
  if (type >= objects_->GetTypeCount()) {
    NoticeBox("Corrupt object parent index %d. Max is %d. Defaulting it to parent 0", type,
              objects_->GetTypeCount());
    type = 0;
  }
  // Unlike UpdateEntry, this carries over just the inventory number from the old record. Roof and
  // breakable follow the flags in the shape word, and everything else comes from the type.
  TObjectSemantics updated{};
  if (const TObjectType* kind = objects_->GetType(type)) updated = kind->semantics;
  TObjectSemantics current{};
  if (!objects_->ReadRecord(static_cast<int>(position >> 12), &current) ||
      IsFreeSemantics(current))
    current = TObjectSemantics{};
  if (HasAttribute(updated, kAttrInventory) && HasAttribute(current, kAttrInventory) &&
      GetAttribute(current, kAttrInventory) >= 1)
    SetAttribute(updated, kAttrInventory, GetAttribute(current, kAttrInventory));
  if (shape & kMapObjectRoof)
    SetAttribute(updated, kAttrRoof, 0);
  else
    RemoveAttribute(updated, kAttrRoof);
  if (shape & kMapObjectBreakable)
    SetAttribute(updated, kAttrBreakable, 0);
  else
    RemoveAttribute(updated, kAttrBreakable);
  // The record is taken after all else is worked out, and the entry is changed only once there is
  // one, so a failure leaves the entry as it was.
  const int number = objects_->AllocRecord();
  if (number == kNoRecord) return false;
  objects_->WriteRecord(number, updated);
  entry.position = (position & 0xFFFu) | (uint32_t(number) << 12);
  // Only the type bits are replaced; the flags and the lower 10 bits stay as they were.
  entry.shape = (shape & ~(0x3FFFu << 10)) | (uint32_t(type) << 10);
  return true;
}

bool CMap::RenumberWorld() {
  if (!objects_) return false;
  auto renumber = [this](TMapObject& entry, bool) {
    if (RenumberEntry(entry)) return true;
    NoticeBox("Error in world renumbering: no free attribute record");
    return false;
  };
  CWorldFileWriter writer("world.001");
  // Passing true lets entries with type numbers past the table through, so that RenumberEntry can
  // set them to type 0.
  if (!WriteWorld001(true, renumber, writer) || !CommitWorld001(writer)) return false;
  const int written = writer.ObjectsWritten();
  // The free list is saved only after world.001 is in place, and under both names, because the new
  // record numbers were taken from the list now in use.
  objects_->SaveFreeList("extfree.001");
  objects_->SaveFreeList("extfree.000");
  NoticeBox("Map fixed. Don't do it again !!!(%d Objects)", written);
  return true;
}
