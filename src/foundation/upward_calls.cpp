#include "foundation/upward_calls.h"

namespace Upward {

namespace {
std::function<void(const QString&)> showHelpReceiver;
std::function<void()> phrasesChangedReceiver;
} // namespace

void Install(std::function<void(const QString& topic)> showHelp,
             std::function<void()> phrasesChanged)
{
    showHelpReceiver = std::move(showHelp);
    phrasesChangedReceiver = std::move(phrasesChanged);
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

} // namespace Upward
