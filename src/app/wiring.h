#pragma once

#include "foundation/ui/master.h"

namespace App {

// The notification routing table and the start-up hooks of the layers above the foundation.
Master::Wiring MakeWiring();

} // namespace App
