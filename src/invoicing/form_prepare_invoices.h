#pragma once

namespace PrepareInvoices {
void RefreshDetailList();
} // namespace PrepareInvoices
