#pragma once

// The notice for French (window 227): the language is not offered yet.

namespace French {
void OpenForm_French();
void CloseForm();
} // namespace French
