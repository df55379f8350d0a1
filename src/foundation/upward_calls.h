#pragma once

// Calls that go up the layers (a record window asking for help, the phrases window telling the
// main window its phrases changed, the settings window telling it the settings were saved).
// The wiring installs the receivers at start-up; until then, and in tests that install none,
// the calls do nothing.

#include "foundation/person_entry.h"

#include <QString>

#include <functional>

namespace Upward {

void Install(std::function<void(const QString& topic)> showHelp,
             std::function<void()> phrasesChanged, std::function<void()> settingsSaved = {});

void ShowHelp(const QString& topic);
void PhrasesChanged();
// The settings were saved: the main window follows the client naming and the phrase display.
void SettingsSaved();

// A write met a file a restore put in place of the one its connection had open (a second copy
// of the program restored a backup): the windows show the file as it now is.
void InstallFileReplaced(std::function<void()> fileReplaced);
void FileReplaced();

// The person picker for a record window's person list (kind 0 therapists, 1 clients): the
// chosen person is handed to the receiver as a value.
void InstallPersonPicker(std::function<void(int kind, PersonReceiver receiver)> pick,
                         std::function<void(const void* owner)> release);
void PickPerson(int kind, PersonReceiver receiver);
// The list takes no more persons (its window left the edit, shows another record or closes):
// a picker aimed at the receiver of that owner closes without handing anything on.
void ReleasePersonTarget(const void* owner);

} // namespace Upward
