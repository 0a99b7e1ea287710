// Fuzzes the region-part import of the editor: any bytes as a part placed at any origin on a
// small world. A part is refused with its notice (no polygon is drawn), or its points become
// the polygon being drawn, each the stored point plus the origin, and its cells land on the
// map.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/little_endian.h"
#include "fuzz/support/fuzz_files.h"
#include "platform/files.h"
#include "world/cell_manager.h"
#include "world/cube_manager.h"
#include "world/map.h"
#include "world/object_manager.h"
#include "world/region_manager.h"

namespace {

using fuzzsupport::Require;

constexpr int kTypes = 4;

struct TWorld {
  std::unique_ptr<CCubeManager> cubes;
  std::unique_ptr<CObjectManager> objects;
  std::unique_ptr<CCellManager> grid;
  std::unique_ptr<CMap> map;
};

// A world of empty cells with floor 1 (every entry a part brings becomes an extra object),
// four object types with small cubes; made once.
TWorld& World() {
  static TWorld* const world = [] {
    auto* made = new TWorld;
    std::vector<uint8_t> types(kTypes * kObjectTypeBytes);
    for (int i = 0; i < kTypes; ++i)
      EncodeObjectType(MakeDefaultObjectType(i), &types[size_t(i) * kObjectTypeBytes]);
    Require(plat::WriteWholeFile("types.000", types.data(), types.size()), "the type file");
    made->cubes = std::make_unique<CCubeManager>("collide", 1, nullptr, 1u, 0u);
    TCube small{0, 0, 0, 10, 40, 10, 0, 1, 0};
    for (int i = 0; i < kTypes; ++i) made->cubes->AddTemplate(&small, 0);
    made->objects =
        std::make_unique<CObjectManager>("types.000", nullptr, made->cubes.get(), nullptr);
    made->grid = std::make_unique<CCellManager>(made->cubes.get(), made->objects.get());
    CWorldFileWriter writer("world.000");
    std::vector<TMapCell> row(kMapColumns);
    for (TMapCell& cell : row) {
      cell = EmptyMapCell();
      cell.floor = 1;
    }
    for (int r = 0; r < kMapRows; ++r) Require(writer.AddRow(row.data()), "a world row");
    Require(writer.Commit(), "the world");
    made->map = std::make_unique<CMap>("world.000", 64, 64, nullptr, nullptr, made->objects.get(),
                                       made->cubes.get(), nullptr, nullptr, made->grid.get());
    made->objects->SetMap(made->map.get());
    return made;
  }();
  return *world;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::AnswerBoxesInScratchFolder();
  World();
  return 0;
}

// Bytes: i32 origin column, i32 origin row, then the part.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzsupport::TInput thisInput;
  if (size < 8) return 0;
  const int column = static_cast<int32_t>(LoadLe32(data));
  const int row = static_cast<int32_t>(LoadLe32(data + 4));
  fuzzsupport::PutFile(fuzzsupport::ScratchPath("part.reg"), data + 8, size - 8);
  TWorld& world = World();
  // Each part starts from no attribute records.
  fuzzsupport::PutFile(fuzzsupport::ScratchPath("objects.000"), nullptr, 0);
  static const uint8_t kNoFreeRecords[4] = {};
  fuzzsupport::PutFile(fuzzsupport::ScratchPath("extfree.000"), kNoFreeRecords, 4);
  world.objects->ReopenSemantics("objects.000", "extfree.000");

  CRegionManager regions;
  int cells = -2;
  Require(fuzzsupport::Survives(
              [&] { cells = regions.ImportRegionPart(world.map.get(), "part.reg", column, row); }),
          "a region part ended the program");
  if (cells < 0) {
    Require(cells == -1 && !regions.IsDrawing() && !plat::ShownBoxes().empty() &&
                plat::ShownBoxes().back().text == "Error reading region part",
            "a refused part without its notice");
  } else {
    const int32_t count = static_cast<int32_t>(LoadLe32(data + 8));
    Require(regions.IsDrawing() && regions.NewPolygon().size() == size_t(count),
            "a part's points lost");
    for (int32_t i = 0; i < count; ++i) {
      const TRegionPoint& p = regions.NewPolygon()[size_t(i)];
      Require(int64_t{p.x} == int64_t{static_cast<int32_t>(LoadLe32(data + 12 + 8 * i))} +
                                  int64_t{column} * 64 &&
                  int64_t{p.y} == int64_t{static_cast<int32_t>(LoadLe32(data + 16 + 8 * i))} +
                                      int64_t{row} * 64,
              "a point not at its place from the origin");
    }
  }
  // The extra objects the part brought go again.
  for (const TMapExtraObject& extra : world.map->GetExtraObjects())
    if (extra.cell >= 0)
      world.map->DropCellExtras(extra.cell % kMapColumns * 64, extra.cell / kMapColumns * 64);
  return 0;
}
