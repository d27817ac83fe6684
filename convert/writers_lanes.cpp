// The writers of 4-, 8-, 12- and 16-byte cells from the panel's raster: a planned picture written
// with them, instantiated here apart from the other writers so that they compile side by side.

#include "writeparts.h"

namespace convert::writing {

CONVERT_WRITE_WITH(cells::LaneCells<1>, raster::Raster);
CONVERT_WRITE_WITH(cells::LaneCells<2>, raster::Raster);
CONVERT_WRITE_WITH(cells::LaneCells<3>, raster::Raster);
CONVERT_WRITE_WITH(cells::LaneCells<4>, raster::Raster);

}  // namespace convert::writing
