// The map's drawing: the visible cells' tiles with their time-of-day light for the sprite
// engine, the live objects (with their lights and effects) for the sprite sorter, the
// highlight of the object under the pointer and the debug wire boxes.
#include <algorithm>
#include <cstdio>

#include "core/animation_manager.h"
#include "core/call_log.h"
#include "core/debug_log.h"
#include "core/image_manager.h"
#include "core/message_box.h"
#include "core/options_record.h"
#include "core/time_manager.h"
#include "effects/effect_processor.h"
#include "render/debug_draw.h"
#include "render/light_grid.h"
#include "render/light_manager.h"
#include "render/sprite_engine.h"
#include "render/sprite_sorter.h"
#include "world/cube_manager.h"
#include "world/map.h"
#include "world/object_manager.h"
#include "world/object_type.h"

namespace {

// Picture flag of list pictures: a second picture drawn over the tile as scenery (else it is
// the tile's light data); on an object picture, drawn half translucent.
constexpr int32_t kPictureOverlay = 2;
// The type flag (byte 29) of objects drawn half translucent with the mist.
constexpr uint8_t kTypeTranslucent = 0x04;
// The cube's wall mode bit of back-wall objects: their mist lies on the ground before them.
constexpr int kWallModeBack = 2;
// Floor picture numbers 201 to 206 take the water warp: AddWaterEffects registers an effect for
// each, and DrawTiles looks it up under the same key.
constexpr int kWaterFirst = 201;
constexpr int kWaterLast = 206;
constexpr int kEffectTiles = 2;
constexpr int kEffectObjects = 101;
constexpr int kObjectKeyBase = 1000;
// Objects this far outside the view still light it.
constexpr int kLightReach = 300;
// The plane's lower area begins here (world pixels).
constexpr int kLowerArea = 32768;
constexpr float kFullDaylight = 0.7f;
constexpr float kDaylightStep = 0.0007f;
constexpr int kBoxColour = 0x7FE0;
// State bit of a live object while it is highlighted.
constexpr uint8_t kObjectHighlighted = 0x02;

// The colours that value bits 1 and 2 of the light attribute choose: white, torch fire,
// moonlight blue, a green glow.
constexpr float kLightColours[4][3] = {
    {1.0f, 1.0f, 1.0f}, {1.0f, 0.75f, 0.4f}, {0.5f, 0.65f, 1.0f}, {0.45f, 1.0f, 0.5f}};

// The key is built from the record number, not the list index, so an effect stays with its object
// when deletions shift the live list. Record 5 gives {101, 1005, -1, -1}; DrawHighlight and
// RemoveHighlight depend on the same sum.
TEffectKey ObjectKey(const TObject& object) {
  return TEffectKey{kEffectObjects, object.record + kObjectKeyBase, -1, -1};
}

// The picture the effects give for the key; the plain picture when they give none (null).
const TRleSprite* Transformed(CEffectProcessor* effects, const TEffectKey& key,
                              const TRleSprite* picture) {
  const TRleSprite* transformed = effects ? effects->ApplyEffects(key, picture) : nullptr;
  return transformed ? transformed : picture;
}

}  // namespace

// Computes the light from the share q of the hour still left. With 250 of 1000 ticks left, hour 9
// gives 0.75 * 0.7 = 0.525 and hour 19 gives 0.25 * 0.7 = 0.175. A tick length of zero or less
// makes q 0, so hour 9 is then already full and hour 19 already dark.
float DaylightAt(int hour, int ticksLeft, int ticksPerHour) {
  const float q =
      ticksPerHour > 0 ? static_cast<float>(ticksLeft) / static_cast<float>(ticksPerHour) : 0.0f;
  if (hour == 9) return (1.0f - q) * kFullDaylight;
  if (hour >= 10 && hour <= 18) return kFullDaylight;
  if (hour == 19) return q * kFullDaylight;
  return 0.0f;
}

// Without a time manager the last value stays in force.
float CMap::UpdateDaylight() {
  if (!gTimeManager) return daylight_;
  const int hour = gTimeManager->GetHour();
  const float d = DaylightAt(hour, gTimeManager->GetTicksLeft(), gTimeManager->GetTicksPerHour());
  // During the two fading hours small changes are held back until they add up to more than
  // kDaylightStep, so the value moves in small steps. In the other hours the result is constant
  // and is taken over directly.
  if (hour == 9 || hour == 19) {
    if (d - daylight_ > kDaylightStep || daylight_ - d > kDaylightStep) daylight_ = d;
  } else {
    daylight_ = d;
  }
  return daylight_;
}

// The daylight is brought up to date even when there is no engine to draw with. PushCell and
// SetTile receive no coordinates, so the order of the calls alone decides which cell a value
// belongs to.
void CMap::DrawTiles(int viewX, int viewY) {
  const float daylight = UpdateDaylight();
  if (!engine_) return;
  engine_->BeginFrame(windowX_ + viewX, windowY_ + viewY);
  CLightGrid* grid = engine_->GetLightGrid();
  const CTileRenderer* tiles = engine_->GetTileRenderer();
  const int width = engine_->GetWidth(), height = engine_->GetHeight();
  // The tiles in the renderer's scan; the light values for every cell the view touches and one
  // more column and row (the grid wraps its rows itself).
  const int columns = tiles->GetScanColumns(), rows = tiles->GetScanRows();
  // The mask yields the view's pixel offset within its first cell, which works only while
  // kCellPixels is a power of two.
  const int subX = (windowX_ + viewX) & (kCellPixels - 1),
            subY = (windowY_ + viewY) & (kCellPixels - 1);
  // Rounds up to whole cells, plus one extra. With 64-pixel cells, a width of 640 and subX 10,
  // this is 777 / 64 = 12: the 11 columns the view touches and one more.
  const int lightColumns = (width + kCellPixels + subX + kCellPixels - 1) / kCellPixels;
  const int lightRows = (height + kCellPixels + subY + kCellPixels - 1) / kCellPixels;
  // Becomes 0 as soon as the view's bottom edge passes the border of the lower area; at height 480
  // that is a top above 32288. DrawObjects uses the same test.
  const int lit = windowY_ + viewY > kLowerArea - height ? 0 : 1;
  const int x0 = viewX, y0 = viewY;
  // A cell that is not cached counts as having no daylight, so the grid still gets a value for it.
  auto light = [&](int column, int row) {
    const TWindowCell* cached = GetCachedCellAt(x0 + column * kCellPixels, y0 + row * kCellPixels);
    return cached && (cached->cell.flags & kCellDaylight) ? daylight : 0.0f;
  };
  // One loop serves two extents of different size, so it runs to the larger of each and tests both
  // limits inside. The light value is pushed before the tile test, because a cell may belong to
  // the light grid only.
  for (int r = 0; r < std::max(rows, lightRows); ++r) {
    for (int c = 0; c < std::max(columns, lightColumns); ++c) {
      if (grid && r < lightRows && c < lightColumns) grid->PushCell(light(c, r));
      if (r >= rows || c >= columns) continue;
      const TWindowCell* cached = GetCachedCellAt(x0 + c * kCellPixels, y0 + r * kCellPixels);
      if (!cached || cached->cell.floor == -1 || cached->floorSlot < 0 || !images_) {
        // A cell without a usable floor still needs its SetTile call; leaving it out would move
        // every later tile by one place.
        engine_->SetTile(nullptr, nullptr, nullptr, 1, 0,
                         cached ? (cached->cell.flags & kCellTileOption) >> 1 : 0, lit);
        continue;
      }
      const TMapCell& cell = cached->cell;
      const TPictureDescriptor* floor = images_->GetPicture(kTileList, cached->floorSlot);
      const TPictureDescriptor* second =
          cached->secondSlot >= 0 ? images_->GetPicture(kTileList, cached->secondSlot) : nullptr;
      const uint16_t* tile = nullptr;
      // Only uncompressed floor pictures can serve as plain tile pixels; with an RLE floor the
      // tile stays null unless a raw second picture supplies it.
      const bool floorRle = floor && (floor->flags & kPictureRle);
      if (floor && floor->image && !floorRle) {
        tile = floor->RawPixels();
        // A hidden floor counts as number 0, which is outside the water range, so it is never
        // warped.
        const int number = (cell.flags & kCellFloorHidden) ? 0 : cell.floor;
        if (number >= kWaterFirst && number <= kWaterLast && gEffectProcessor)
          if (const uint16_t* warped =
                  gEffectProcessor->ApplyEffects(TEffectKey{kEffectTiles, number, -1, -1}, tile))
            tile = warped;
      }
      const TRleSprite* lightData = nullptr;
      const TRleSprite* secondImage = nullptr;
      if (second && second->image) {
        const bool secondRle = (second->flags & kPictureRle) != 0;
        if (secondRle) {
          // An RLE second picture goes either over the tile as scenery or into it as light data,
          // never both.
          if (second->flags & kPictureOverlay)
            secondImage = second->image;
          else
            lightData = second->image;
          if (!(cell.flags & kCellFloorHidden) && floorRle) DebugLog("SP2");
        } else if (!(cell.flags & kCellFloorHidden)) {
          // A raw second picture replaces the floor's pixels altogether, including warped water.
          tile = second->RawPixels();
        }
      }
      // Cells with this flag pass 0, the same value that the whole lower area passes.
      const int tileLit = (cell.flags & kCellAlwaysLit) ? 0 : lit;
      engine_->SetTile(tile, lightData, secondImage, 1, 0, (cell.flags & kCellTileOption) >> 1,
                       tileLit);
    }
  }
}

// Prefers the picture of the current animation frame and falls back to the type's still picture
// when the slot, frame or image is unusable. A non-null result always has an image and is RLE,
// which callers rely on when they treat it as a TRleSprite.
const TPictureDescriptor* CMap::ObjectPicture(TObject& object) {
  if (object.animationSlot >= 0 && animations_) {
    const TAnimationDescriptor* animation =
        animations_->GetAnimation(kAnimationList, object.animationSlot);
    if (animation && object.frame >= 0 && object.frame < animation->frameCount) {
      const int slot = animation->Frame(object.frame).PictureSlot();
      if (slot != TAnimationFrame::kNoSlot)
        if (const TPictureDescriptor* picture = images_->GetPicture(animation->pictureList, slot))
          if (picture->image && (picture->flags & kPictureRle)) return picture;
    }
  }
  if (!images_) return nullptr;
  // The still picture is locked on first need and its slot kept in the object, where ReleaseObject
  // later finds it to unlock. A failed lock leaves the slot negative, so the next call tries
  // again.
  if (object.pictureSlot < 0)
    object.pictureSlot = static_cast<int16_t>(images_->LockPicture(kObjectList, object.type));
  if (object.pictureSlot < 0) return nullptr;
  const TPictureDescriptor* picture = images_->GetPicture(kObjectList, object.pictureSlot);
  return picture && picture->image && (picture->flags & kPictureRle) ? picture : nullptr;
}

// Collects the visible objects with the picture they show after effects, without drawing or
// lighting anything. The stored object number is a list index and holds only until the live list
// changes.
std::vector<CMap::TObjectSpriteNode> CMap::MakeObjectSpriteNodes(int viewX, int viewY,
                                                                CEffectProcessor* effects) {
  std::vector<TObjectSpriteNode> nodes;
  if (!objects_) return nodes;
  const int width = engine_ ? engine_->GetWidth() : 640,
            height = engine_ ? engine_->GetHeight() : 480;
  for (int i = 0; i < objects_->GetObjectCount(); ++i) {
    TObject* object = objects_->GetObject(i);
    if (!object) continue;
    const TPictureDescriptor* descriptor = ObjectPicture(*object);
    if (!descriptor) continue;
    TObjectSpriteNode node;
    node.key = ObjectKey(*object);
    node.picture = Transformed(effects, node.key, descriptor->image);
    node.x = object->drawnX - viewX;
    node.y = object->drawnY - viewY;
    node.object = i;
    // The size comes from the transformed picture, since an effect may return one of other
    // dimensions than the original.
    if (node.x >= width || node.x + node.picture->Width() <= 0 || node.y >= height ||
        node.y + node.picture->Height() <= 0)
      continue;
    nodes.push_back(node);
  }
  return nodes;
}

// Clearing highlightDrawn_ here lets the next DrawHighlight call through, so one highlight request
// is handled per DrawObjects pass.
void CMap::DrawObjects(int viewX, int viewY, CEffectProcessor* effects) {
  highlightDrawn_ = false;
  if (!objects_) return;
  const int width = engine_ ? engine_->GetWidth() : 640,
            height = engine_ ? engine_->GetHeight() : 480;
  const bool lowerArea = windowY_ + viewY > kLowerArea - height;
  CLightManager* lights = engine_ ? engine_->GetLightManager() : nullptr;
  const int count = objects_->GetObjectCount();
  for (int i = 0; i < count; ++i) {
    TObject* object = objects_->GetObject(i);
    if (!object) continue;
    // The cube must follow the object's present position before its number is handed to the
    // sorter, because Update changes the height without moving the cube.
    objects_->PlaceCube(object);
    const TPictureDescriptor* descriptor = ObjectPicture(*object);
    if (!descriptor) continue;
    const TRleSprite* picture = Transformed(effects, ObjectKey(*object), descriptor->image);
    const TObjectSemantics& s = object->semantics;
    // Tested apart from the picture's visibility below, so an object just outside the view still
    // adds its light.
    if (gOptions.objectsEmitLight && lights && HasAttribute(s, kAttrLight) &&
        object->x > viewX - kLightReach && object->x < viewX + width + kLightReach &&
        object->y > viewY - kLightReach && object->y < viewY + height + kLightReach) {
      const int value = GetAttribute(s, kAttrLight);
      TLightInfo info;
      // The lights live in the renderer's space about the view's centre, where the lit
      // surfaces are (a ground point on the screen at (sx, sy) lies at X = sx - cx - h,
      // Z = 2h, h = cy - sy): MapToSpace of the object's place taken from the view's centre,
      // its y moved by the plane's 65536 rows.
      int x = object->x - viewX - gViewCentreX, y = object->y - viewY - gViewCentreY + 65536;
      int z = object->z;
      MapToSpace(x, y, z);
      info.x = x;
      info.y = y;
      info.z = z;
      // The attribute packs three things: bit 0 switches the light on, bits 1 and 2 choose the
      // colour, the rest is the radius in steps of 6. Value 83 gives (83 >> 3) * 6 = 60 outside,
      // 30 inside, colour 1 at full strength. An even value adds a black light.
      info.outerRadius = (value >> 3) * 6;
      info.innerRadius = info.outerRadius / 2;
      const float intensity = (value & 1) ? 1.0f : 0.0f;
      const float* colour = kLightColours[(value >> 1) & 3];
      info.red = colour[0] * intensity;
      info.green = colour[1] * intensity;
      info.blue = colour[2] * intensity;
      lights->AddLight(info);
    }
    const int sx = object->drawnX - viewX, sy = object->drawnY - viewY;
    const int w = picture->Width(), h = picture->Height();
    const TObjectType* kind = objects_->GetType(object->type);
    const TLiveCube* cube = cubes_ ? cubes_->GetCube(object->cube) : nullptr;
    int flags = 0, top = sy;
    if (cube && (cube->cube.wallMode & kWallModeBack)) {
      flags |= 0x88;
      // Shifts only the edge used for the visibility test; the entry keeps sy. An 80-pixel-high
      // back-wall picture in a 480-pixel view is skipped from sy 460 on.
      top += h / 4;
    }
    if (descriptor->flags & kPictureOverlay) flags |= 0x02;
    if (kind && (kind->flags & kTypeTranslucent)) flags |= 0x0A;
    if (sx >= width || sx + w <= 0 || top >= height || sy + h <= 0 || !sorter_) continue;
    TSortSprite entry;
    entry.image = picture;
    entry.x = sx;
    entry.y = sy;
    entry.cube = cube ? object->cube : -1;
    entry.flags = flags;
    entry.passThrough = HasAttribute(s, kAttrRoof) || lowerArea ? 1 : 0;
    // Identifiers start at 1, so the first object is not given 0; a reader must subtract 1 to get
    // the list index.
    entry.objectId = static_cast<int>(object->index) + 1;
    entry.pickKind = kPickObject;
    sorter_->AddEntry(entry);
  }
  DebugPrintAt(200, 200, "%d", count);
}

// Only the first call after DrawObjects acts, even if its index turns out to name no object.
void CMap::DrawHighlight(CEffectProcessor* effects, int objectIndex, int, int flag) {
  if (highlightDrawn_ || !objects_) return;
  highlightDrawn_ = true;
  TObject* object = objects_->GetObject(objectIndex);
  if (!object) return;
  const int key = object->record + kObjectKeyBase;
  // The object is highlighted already and its ring is still registered, so nothing is added again;
  // a nonzero flag takes the highlight away instead.
  if (key == highlightKey_) {
    if (flag) RemoveHighlight(effects);
    return;
  }
  RemoveHighlight(effects);
  object->state |= kObjectHighlighted;
  const TPictureDescriptor* picture = ObjectPicture(*object);
  if (!picture) {
    NoticeBox("Big problems. No image in highlight");
    return;
  }
  highlightKey_ = key;
  // The ring is registered under the object's own key, so Transformed finds it whenever the object
  // is drawn with the same effect processor.
  if (effects) effects->AddRing(ObjectKey(*object), picture->image, TRingParameters{});
  if (flag) {
    PlayBeep();
    NoticeBox("Things are about to go wrong");
  }
}

// Finds the object by record number, since its index may have changed since the highlight began.
// If it is no longer live, the loop matches nothing and just the effects and the key are dropped.
void CMap::RemoveHighlight(CEffectProcessor* effects) {
  if (highlightKey_ < 0) return;
  if (effects) effects->RemoveEffects(TEffectKey{kEffectObjects, highlightKey_, -1, -1});
  if (objects_)
    for (int i = 0; i < objects_->GetObjectCount(); ++i)
      if (TObject* object = objects_->GetObject(i);
          object && object->record + kObjectKeyBase == highlightKey_)
        object->state &= static_cast<uint8_t>(~kObjectHighlighted);
  highlightKey_ = -1;
}

void CMap::DrawObjectBoxes(int viewX, int viewY, CSpriteEngine* engine) {
  RecordCall("CMap::DrawObjectBoxes(%d,%d)", viewX, viewY);
  if (!objects_ || !cubes_) return;
  for (int i = 0; i < objects_->GetObjectCount(); ++i) {
    const TObject* object = objects_->GetObject(i);
    const TLiveCube* cube = object ? cubes_->GetCube(object->cube) : nullptr;
    // The box follows the object's own position, not drawnX and drawnY, so it does not shift with
    // an animation frame's offsets.
    if (cube) DrawObjectBox(&cube->cube, object->x - viewX, object->y - viewY, kBoxColour, engine);
  }
}

void CMap::AddWaterEffects() {
  if (!gEffectProcessor) return;
  for (int picture = kWaterFirst; picture <= kWaterLast; ++picture)
    gEffectProcessor->AddWaterWarp(TEffectKey{kEffectTiles, picture, -1, -1});
}
