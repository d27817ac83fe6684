// The writers of cells up to 16 bytes long in groups: a planned picture written with them,
// instantiated here apart from the other writers so that they compile side by side.

#include "writeparts.h"

namespace convert::writing {

CONVERT_WRITE_WITH(cells::GroupCells<16>, raster::Raster);
CONVERT_WRITE_WITH(cells::GroupCells<16>, raster::BitRaster);
CONVERT_WRITE_WITH(cells::GroupCells<32>, raster::Raster);
CONVERT_WRITE_WITH(cells::GroupCells<32>, raster::BitRaster);
CONVERT_WRITE_WITH(cells::GroupCells<48>, raster::Raster);
CONVERT_WRITE_WITH(cells::GroupCells<48>, raster::BitRaster);
CONVERT_WRITE_WITH(cells::GroupCells<64>, raster::Raster);
CONVERT_WRITE_WITH(cells::GroupCells<64>, raster::BitRaster);

}  // namespace convert::writing
