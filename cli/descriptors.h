#pragma once

// The standard descriptors as charpic-cli finds them at start.

namespace cli {

/// Which of the standard descriptors 0, 1 and 2 were closed when the process started.
struct ClosedDescriptors {
    bool input = false;
    bool output = false;
    bool errors = false;
};

/// Notes which standard descriptors are closed and opens /dev/null on each of them, so that no
/// file the run opens later (the glyph cache, a font) becomes standard input, output or errors.
/// Call it first, before anything opens a file.
ClosedDescriptors fillClosedDescriptors();

}  // namespace cli
