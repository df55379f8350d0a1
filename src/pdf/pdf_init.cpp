#include "pdf/pdf_init.h"

namespace Pdf {

void InitLibrary() {}

} // namespace Pdf
