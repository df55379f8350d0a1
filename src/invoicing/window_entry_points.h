#pragma once

// The entry points of this subsystem's windows, for the layers above.

#include "invoicing/form_invoicing.h"
#include "invoicing/form_prepare_invoices.h"
