#pragma once

// The login window (window 223), run with its own event loop before the main loop starts.

#include <QString>

#include <cstdint>

namespace Main {

// 1 after a successful login, else 0.
extern int64_t LoginResult;

// Shows the window and returns once the user logged in, cancelled or closed it: the name the
// user logged in with, empty unless LoginResult is 1.
QString OpenForm_Login();
// Checks the two fields of the open login window; true when the user may go on.
bool CheckLogin();
// A click on the picture does nothing.
void LoginImageClick();

} // namespace Main
