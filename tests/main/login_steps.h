#pragma once

// Steps a test runs inside the login window's own loop (TestSupport::WindowSteps).

#include "support/window_driver.h"

#include <QString>

namespace LoginSteps {

// Enters the user and password and presses the button.
inline TestSupport::WindowSteps::Step Enter(const QString& user, const QString& password,
                                            const char* button = "LoginButton")
{
    return [=](TestSupport::WindowDriver& login) {
        login.SetText(QStringLiteral("UserNameField"), user);
        login.SetText(QStringLiteral("PasswordField"), password);
        login.Press(QLatin1String(button));
    };
}

inline TestSupport::WindowSteps::Step Cancel()
{
    return [](TestSupport::WindowDriver& login) { login.Press(QStringLiteral("CancelButton")); };
}

} // namespace LoginSteps
