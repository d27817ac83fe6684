// The plain writer, for any style, and the writer of empty cells: a planned picture written with
// them, instantiated here apart from the other writers so that they compile side by side.

#include "writeparts.h"

namespace convert::writing {

CONVERT_WRITE_WITH(cells::PlainCells, raster::Raster);
CONVERT_WRITE_WITH(cells::PlainCells, raster::BitRaster);
CONVERT_WRITE_WITH(cells::NoCells, raster::Raster);
CONVERT_WRITE_WITH(cells::NoCells, raster::BitRaster);

}  // namespace convert::writing
