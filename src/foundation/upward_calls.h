#pragma once

// Calls that go up the layers (a record window asking for help, the phrases window telling the
// main window its phrases changed). The wiring installs the receivers at start-up; until then,
// and in tests that install none, the calls do nothing.

#include <QString>

#include <functional>

namespace Upward {

void Install(std::function<void(const QString& topic)> showHelp,
             std::function<void()> phrasesChanged);

void ShowHelp(const QString& topic);
void PhrasesChanged();

} // namespace Upward
