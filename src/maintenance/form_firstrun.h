#pragma once

// The first-run notice (window 201): how to log in with the initial account, in English and
// German at once, because no language has been chosen yet.

namespace FirstRun {
// Shows the notice and returns at once; it stays open until the user closes it.
void OpenForm_FirstRun();
void CloseForm();
} // namespace FirstRun
