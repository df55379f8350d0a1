#pragma once

namespace Pdf {

// Creates the writer's global lists and registers its built-in page hooks; once, at start-up.
void InitLibrary();

} // namespace Pdf
