/*
 * Each upward call forwards its arguments to a receiver held in a file-local std::function; the
 * Install functions set these, and a call whose receiver is unset does nothing. Installing again
 * replaces the receivers that call takes, and an empty function clears one.
 */
#include "foundation/upward_calls.h"

namespace Upward {

namespace {
std::function<void(const QString&)> showHelpReceiver;
std::function<void()> phrasesChangedReceiver;
std::function<void(int, PersonReceiver)> pickPersonReceiver;
std::function<void(const void*)> releasePersonTargetReceiver;
std::function<void()> settingsSavedReceiver;
std::function<void()> fileReplacedReceiver;
} // namespace

// A two-argument call clears any settings-saved receiver installed before, since the header
// defaults that parameter to empty.
void Install(std::function<void(const QString& topic)> showHelp,
             std::function<void()> phrasesChanged, std::function<void()> settingsSaved)
{
    showHelpReceiver = std::move(showHelp);
    phrasesChangedReceiver = std::move(phrasesChanged);
    settingsSavedReceiver = std::move(settingsSaved);
}

void ShowHelp(const QString& topic)
{
    if (showHelpReceiver)
        showHelpReceiver(topic);
}

void PhrasesChanged()
{
    if (phrasesChangedReceiver)
        phrasesChangedReceiver();
}

void InstallPersonPicker(std::function<void(int kind, PersonReceiver receiver)> pick,
                         std::function<void(const void* owner)> release)
{
    pickPersonReceiver = std::move(pick);
    releasePersonTargetReceiver = std::move(release);
}

// With no picker installed, the receiver is dropped and never called.
void PickPerson(int kind, PersonReceiver receiver)
{
    if (pickPersonReceiver)
        pickPersonReceiver(kind, std::move(receiver));
}

void ReleasePersonTarget(const void* owner)
{
    if (releasePersonTargetReceiver)
        releasePersonTargetReceiver(owner);
}

void SettingsSaved()
{
    if (settingsSavedReceiver)
        settingsSavedReceiver();
}

// Set apart from Install, so a call to Install leaves this receiver as it is.
void InstallFileReplaced(std::function<void()> fileReplaced)
{
    fileReplacedReceiver = std::move(fileReplaced);
}

void FileReplaced()
{
    if (fileReplacedReceiver)
        fileReplacedReceiver();
}

} // namespace Upward
