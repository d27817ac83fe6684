// The writers of one- and two-byte cells from a one-bit raster: a planned picture written with
// them, instantiated here apart from the other writers so that they compile side by side.

#include "writeparts.h"

namespace convert::writing {

CONVERT_WRITE_WITH(cells::ByteCells<1>, raster::BitRaster);
CONVERT_WRITE_WITH(cells::ByteCells<2>, raster::BitRaster);

}  // namespace convert::writing
