// Window 200: the language switch, the relabelling and the client-or-patient wording.
#include "main/form_main.h"
#include "main/form_main_controls.h"

#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "foundation/settings.h"
#include "foundation/settings_record.h"
#include "foundation/settings_store.h"
#include "foundation/ui/lib_widgets.h"
#include "foundation/ui/record_form_engine.h"
#include "foundation/ui/windows.h"
#include "platform/platform.h"

#include <QAction>
#include <QMainWindow>

namespace Main {

namespace {

QString T(const char* group, const char* key)
{
    return Languages::Language(QLatin1StringView(group), QLatin1StringView(key));
}

// The builder's labelling sets the caption too; the caption keeps the language of the start.
void SetTextsKeepingCaption()
{
    QMainWindow* window = Ui().window;
    if (!window)
        return;
    const QString caption = window->windowTitle();
    SetWindowTexts();
    window->setWindowTitle(caption);
    // The bar's second row gives each button the width its new text needs.
    ResizeForm_Main();
    Lib::FitTexts(window);
}

// A checkable item toggles itself when chosen; the marks always follow the setting.
void SetLanguageMarks()
{
    const bool german = Settings::Current().Language == QLatin1String("DE");
    auto& items = Ui().menuItems;
    if (auto it = items.find(MenuGermanItem); it != items.end())
        it->second->setChecked(german);
    if (auto it = items.find(MenuEnglishItem); it != items.end())
        it->second->setChecked(!german);
}

void MenuLanguage(const QString& code)
{
    if (Windows::OpenCount() > 0) {
        Platform::ShowMessage(T("Shared", "Information"), T("Main", "SwitchDisabled"),
                              Platform::Icon::Information);
    } else if (Platform::ShowMessage(T("Shared", "Warning"), T("Main", "SwitchWarning"),
                                     Platform::Icon::None,
                                     Platform::Buttons::YesNo) == Platform::Answer::Yes &&
               // The form is shown anew after the switch: an edit or insert ends first, and
               // what it holds unsaved is kept or dropped by the user's choice.
               Form().EndEdit(T("Main", "SaveBeforeSwitch"))) {
        SwitchLanguage(code);
    }
    SetLanguageMarks();
}

} // namespace

void MenuEnglish()
{
    MenuLanguage(QStringLiteral("EN"));
}

void MenuGerman()
{
    MenuLanguage(QStringLiteral("DE"));
}

int SwitchLanguage(const QString& code)
{
    SettingsRecordData settings = Settings::Current();
    settings.Language = code;
    Settings::Adopt(settings);
    Languages::LoadLanguage();
    RelabelForm_Main();
    LoadPhrases();

    {
        DBLib::UnitOfWork work({QStringLiteral("Main"), QStringLiteral("SwitchLanguage")});
        if (!work.Open())
            return 0;
        LoadSessionTypeCombo();
        if (!Settings::StoreSetting(work.Connection(), QStringLiteral("Language"), code))
            work.Report(T("Main", "ErrorLangUpdate"), QString());
    }
    DisplayRecord();
    return 0;
}

int RelabelForm_Main()
{
    if (!Ui().window)
        return 0;
    SetTextsKeepingCaption();
    SetStatusText(0, QStringLiteral(" ..."));
    SetStatusText(1, RecordForm::ModeStatusText(CurrentMode()));
    return 0;
}

void ApplyClientNaming()
{
    if (!Ui().window)
        return;
    SetTextsKeepingCaption();
    SortSessions();
}

} // namespace Main
