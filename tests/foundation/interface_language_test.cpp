// The desktop's own buttons and dialogs follow the interface language: the message box the
// platform layer shows, the input box and the file dialog.
#include "foundation/languages.h"
#include "foundation/ui/qt_services.h"
#include "support/fixtures.h"
#include "support/window_driver.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <memory>

namespace {

// German captions come from Qt's own qtbase_de.qm in its translations folder; without that file
// the fixture skips every test.
bool GermanCatalogueInstalled()
{
    return QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                             QStringLiteral("/qtbase_de.qm"));
}

// The captions of a dialog's buttons as the user reads them ("&Ja" reads "Ja"), sorted.
QStringList ButtonTexts(const QWidget* dialog)
{
    QStringList texts;
    for (const QAbstractButton* button :
         TestSupport::WindowDriver::Inside<QAbstractButton>(dialog)) {
        // Only buttons directly inside a QDialogButtonBox count, so other buttons a dialog holds,
        // such as a file dialog's tool buttons, stay out.
        if (!qobject_cast<const QDialogButtonBox*>(button->parentWidget()))
            continue;
        texts << QString(button->text()).remove(QLatin1Char('&'));
    }
    // Sorting makes the comparison independent of the order the platform lays the buttons out in.
    texts.sort();
    return texts;
}

// The box has no parent and is deleted by the unique_ptr once its captions have been read.
QStringList BoxButtons(Platform::Buttons buttons)
{
    const std::unique_ptr<QMessageBox> box = Platform::MakeMessageBox(
        QStringLiteral("Title"), QStringLiteral("Text"), Platform::Icon::Warning, buttons, nullptr);
    return ButtonTexts(box.get());
}

class InterfaceLanguage : public TestSupport::ProgramTest {
protected:
    void SetUp() override
    {
        TestSupport::ProgramTest::SetUp();
        if (!GermanCatalogueInstalled())
            GTEST_SKIP() << "Qt's German catalogue qtbase_de.qm is not installed in "
                         << QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString()
                         << " (Debian package qt6-translations-l10n)";
    }
    // An ASSERT failing here ends only this helper; gtest still records the failure against the
    // test.
    void Use(const char* code)
    {
        settings.Language = QLatin1String(code);
        ASSERT_TRUE(Languages::LoadLanguage());
    }
};

TEST_F(InterfaceLanguage, BoxButtonsSwitchWithTheLanguage)
{
    EXPECT_EQ(BoxButtons(Platform::Buttons::YesNo), QStringList({"No", "Yes"}));
    EXPECT_EQ(BoxButtons(Platform::Buttons::Ok), QStringList({"OK"}));

    EXPECT_EQ(BoxButtons(Platform::Buttons::SaveDiscardCancel),
              QStringList({"Cancel", "Discard", "Save"}));

    // After German loads, OK keeps its caption while Yes, No, Save, Discard and Cancel change.
    Use("DE");
    EXPECT_EQ(BoxButtons(Platform::Buttons::YesNo), QStringList({"Ja", "Nein"}));
    EXPECT_EQ(BoxButtons(Platform::Buttons::SaveDiscardCancel),
              QStringList({"Abbrechen", "Speichern", "Verwerfen"}));
    EXPECT_EQ(BoxButtons(Platform::Buttons::Ok), QStringList({"OK"}));
    // A plain QInputDialog, not built through Platform, checks that Qt's own dialogs follow the
    // loaded language too.
    QInputDialog input;
    input.show(); // its buttons are made when it is first shown
    EXPECT_EQ(ButtonTexts(&input), QStringList({"Abbrechen", "OK"}));

    // Loading English again must give back the English captions, in a new box and a new input
    // dialog.
    Use("EN");
    EXPECT_EQ(BoxButtons(Platform::Buttons::YesNo), QStringList({"No", "Yes"}));
    QInputDialog english;
    english.show();
    EXPECT_EQ(ButtonTexts(&english), QStringList({"Cancel", "OK"}));
}

TEST_F(InterfaceLanguage, TheFileDialogsFollow)
{
    Use("DE");
    QFileDialog dialog(nullptr, QStringLiteral("Title"), TestSupport::HomeFolder());
    // Qt's own widget dialog rather than the platform's, so its buttons are widgets ButtonTexts
    // can find; the save mode makes the accept button read Speichern.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const QStringList buttons = ButtonTexts(&dialog);
    EXPECT_TRUE(buttons.contains("Abbrechen")) << buttons.join(", ").toStdString();
    EXPECT_TRUE(buttons.contains("Speichern")) << buttons.join(", ").toStdString();
}

} // namespace
