// Provisional main window: an empty window 200 whose closing ends the program.
#include "main/form_main.h"
#include "foundation/records.h"
#include "foundation/windows.h"

#include <QCloseEvent>
#include <QMainWindow>

namespace Main {

namespace {
// Closing accepts the event and then hands over to CloseForm_Main, which ends the program.
class MainWindow final : public QMainWindow {
protected:
    void closeEvent(QCloseEvent* event) override
    {
        event->accept();
        CloseForm_Main();
    }
};
} // namespace

// The title gains " (Debug)" when the debug flag is set; the window is registered as the main
// window before it is shown.
void BuildMainWindow()
{
    auto* window = new MainWindow;
    window->setObjectName(QStringLiteral("MainWindow"));
    window->setWindowTitle(ProgramInfo.ProductName +
                           (AppState.DebugFlag ? QStringLiteral(" (Debug)") : QString()));
    window->resize(1000, 700);
    Windows::Register(Windows::Main, window);
    window->show();
}

// These bodies are empty: each call returns at once and changes nothing.
void LoadPhrases() {}
void ApplyClientNaming() {}
void SessiontypeComboReload() {}
void RefreshSessions() {}
void ReloadSessionClients() {}
void PrepareNewSession() {}
void OnTemplatesChanged() {}

} // namespace Main
