#pragma once

namespace Templates {
void OpenForm_Templates();
void LoadSessionTypes();
} // namespace Templates
