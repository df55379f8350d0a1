#include "foundation/upward_calls.h"

namespace Upward {

namespace {
std::function<void(const QString&)> showHelpReceiver;
std::function<void()> phrasesChangedReceiver;
std::function<void(int, QTreeWidget*)> pickPersonReceiver;
std::function<void(QTreeWidget*)> releasePersonTargetReceiver;
std::function<void()> settingsSavedReceiver;
} // namespace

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

void InstallPersonPicker(std::function<void(int kind, QTreeWidget* grid)> pick,
                         std::function<void(QTreeWidget* grid)> release)
{
    pickPersonReceiver = std::move(pick);
    releasePersonTargetReceiver = std::move(release);
}

void PickPerson(int kind, QTreeWidget* grid)
{
    if (pickPersonReceiver)
        pickPersonReceiver(kind, grid);
}

void ReleasePersonTarget(QTreeWidget* grid)
{
    if (releasePersonTargetReceiver)
        releasePersonTargetReceiver(grid);
}

void SettingsSaved()
{
    if (settingsSavedReceiver)
        settingsSavedReceiver();
}

} // namespace Upward
