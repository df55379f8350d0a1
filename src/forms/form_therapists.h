#pragma once

namespace Therapists {
void OpenForm_Therapists();
void LoadSalutations();
} // namespace Therapists
