/*
 * Opens the clients window and reloads its choices or fees while it is open.
 */
#pragma once

namespace Clients {
void OpenForm_Clients();
void LoadCountries();
void LoadGenders();
void LoadSalutations();
void ReloadProviderCombo();
void RefreshFees();
} // namespace Clients
