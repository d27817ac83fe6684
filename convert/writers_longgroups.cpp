// The writers of cells of 17 to 32 bytes in groups (HTML's among them): a planned picture written
// with them, instantiated here apart from the other writers so that they compile side by side.

#include "writeparts.h"

namespace convert::writing {

CONVERT_WRITE_WITH(cells::GroupCells<80>, raster::Raster);
CONVERT_WRITE_WITH(cells::GroupCells<80>, raster::BitRaster);
CONVERT_WRITE_WITH(cells::GroupCells<128>, raster::Raster);
CONVERT_WRITE_WITH(cells::GroupCells<128>, raster::BitRaster);

}  // namespace convert::writing
