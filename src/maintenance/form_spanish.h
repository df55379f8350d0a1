#pragma once

// The notice for Spanish (window 226): the language is not offered yet.

namespace Spanish {
void OpenForm_Spanish();
void CloseForm();
} // namespace Spanish
