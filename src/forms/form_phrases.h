#pragma once

namespace Phrases {
void OpenForm_Phrases();
void LoadCategories();
} // namespace Phrases
