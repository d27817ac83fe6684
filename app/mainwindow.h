#pragma once

#include "ui/definition.h"

namespace app {

/// The definition of MainWindow: the window and its ten controls, with the two bindings.
const ui::WindowDefinition& mainWindowDefinition();

}  // namespace app
