#pragma once

#include <QString>

namespace Help {
// Opens the help window on the page of the topic in the current language.
void ShowHelp(const QString& topic);
// The same from the guide in another folder.
void ShowHelpIn(const QString& folder, const QString& topic);
} // namespace Help
