#include "foundation/ui/windows.h"
#include "foundation/ui/entry_guard.h"
#include "foundation/ui/lib_widgets.h"
#include "foundation/ui/long_step.h"

#include <QComboBox>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <map>

namespace Windows {

namespace {
struct OpenWindow {
    QPointer<QWidget> window;
    bool counted = false;
};

std::map<int, OpenWindow>& Open()
{
    static std::map<int, OpenWindow> open;
    return open;
}

struct SharedWindow {
    int number;
    QPointer<QWidget> window;
};

// Destroyed windows are dropped on every visit.
std::vector<SharedWindow>& Shared()
{
    static std::vector<SharedWindow> shared;
    std::erase_if(shared, [](const SharedWindow& entry) { return entry.window.isNull(); });
    return shared;
}

const char* const PlacedProperty = "WindowsPlacedOnScreen";

// Each time a window is shown its texts are fitted to its controls.
class FitOnShow final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != parent())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show) {
            Lib::FitTexts(window);
            for (QComboBox* combo : window->findChildren<QComboBox*>())
                Lib::StyleCombo(combo);
            Lib::GuardLineFields(window);
            // Placed once: where the user moves it afterwards is the user's choice.
            if (!window->property(PlacedProperty).toBool()) {
                window->setProperty(PlacedProperty, true);
                FitToScreen(window);
                awaitingFrame_ = true;
            }
        } else if (awaitingFrame_ && IsPlacement(event->type())) {
            // Placed again with the frame the desktop gives it, until it is active in that
            // frame: then the desktop has done with it.
            if (FitToItsFrame(window) && event->type() == QEvent::WindowActivate)
                awaitingFrame_ = false;
        }
        return false;
    }

private:
    static bool IsPlacement(QEvent::Type type)
    {
        return type == QEvent::Move || type == QEvent::Resize || type == QEvent::WindowActivate;
    }

    bool awaitingFrame_ = false;
};

const char* const EquippedProperty = "WindowsEquipped";

} // namespace

void EquipWindow(QWidget* window)
{
    if (window && !window->property(EquippedProperty).toBool()) {
        window->setProperty(EquippedProperty, true);
        KeepAboveOwner(window);
        window->installEventFilter(new FitOnShow(window));
        Lib::PressFocusedButtonOnEnter(window);
        Lib::FollowTheFieldBeingWritten(window);
    }
}

void Register(int number, QWidget* window)
{
    Open()[number] = {window, false};
    EquipWindow(window);
    // The main window's close ends the program: Escape there would end it by a slip.
    if (number != Main)
        Lib::CloseOnEscape(window);
}

void RegisterCounted(int number, QWidget* window)
{
    Open()[number] = {window, true};
    EquipWindow(window);
    Lib::CloseOnEscape(window);
}

int OpenCount()
{
    // A destroyed window no longer counts, whether or not it unregistered.
    return static_cast<int>(std::count_if(Open().begin(), Open().end(), [](const auto& entry) {
        return entry.second.counted && !entry.second.window.isNull();
    }));
}

void Unregister(int number)
{
    Open().erase(number);
}

QWidget* Find(int number)
{
    auto& open = Open();
    const auto it = open.find(number);
    if (it == open.end())
        return nullptr;
    if (it->second.window.isNull()) {
        open.erase(it);
        return nullptr;
    }
    return it->second.window.data();
}

bool IsOpen(int number)
{
    return Find(number) != nullptr;
}

void RegisterShared(int number, QWidget* window)
{
    auto& shared = Shared();
    const bool known = std::any_of(shared.begin(), shared.end(), [&](const SharedWindow& e) {
        return e.number == number && e.window == window;
    });
    if (window && !known)
        shared.push_back({number, window});
    EquipWindow(window);
}

void UnregisterShared(QWidget* window)
{
    std::erase_if(Shared(), [&](const SharedWindow& entry) { return entry.window == window; });
}

std::vector<QWidget*> FindShared(int number)
{
    std::vector<QWidget*> found;
    for (const SharedWindow& entry : Shared())
        if (entry.number == number)
            found.push_back(entry.window.data());
    return found;
}

} // namespace Windows
