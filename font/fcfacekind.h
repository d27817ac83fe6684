#pragma once

// The rule of which faces a DesktopFont draws (facerule.h), read from a face as fontconfig lists
// it, before it is opened.

#include <fontconfig/fontconfig.h>

#include "facerule.h"

namespace font {

inline FaceKind kindOf(FcPattern* pattern) {
    FcBool colour = FcFalse, scalable = FcFalse;
    FcPatternGetBool(pattern, FC_COLOR, 0, &colour);
    FcPatternGetBool(pattern, FC_SCALABLE, 0, &scalable);
    double pixels = 0;
    const bool strikes = FcPatternGetDouble(pattern, FC_PIXEL_SIZE, 0, &pixels) == FcResultMatch;
    return {colour == FcTrue, scalable == FcTrue, strikes};
}

}  // namespace font
