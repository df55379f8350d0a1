// Every field of every window takes of a paste only what the store can keep, and a line field
// refuses a paste beyond what it holds, with the message, instead of cutting it silently.
#include "app/every_window.h"

#include "app/wiring.h"
#include "foundation/ui/entry_guard.h"
#include "foundation/ui/master.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <set>
#include <string>

namespace {

using Driver = TestSupport::WindowDriver;

class EntryFields : public EveryWindow::Test {
protected:
    void SetUp() override
    {
        EveryWindow::Test::SetUp();
        Master::SetWiring(App::MakeWiring());
        OpenMainWindowOnRecords("EN");
    }

    static bool InnerField(const QWidget* field)
    {
        for (const QWidget* w = field->parentWidget(); w; w = w->parentWidget())
            if (qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w))
                return true;
        return false;
    }

    static void Paste(QWidget* field, const QString& text)
    {
        QGuiApplication::clipboard()->setText(text);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents();
    }

    // A line field that a person can paste into: refused beyond its limit, the field as it was.
    void ExpectRefusal(QLineEdit* field, const std::string& where)
    {
        const QString before = field->text();
        desktop->boxes.clear();
        Paste(field, QString(Lib::MaxLineLength + 1 - before.size(), QLatin1Char('7')));
        ASSERT_EQ(desktop->boxes.size(), 1u) << where;
        EXPECT_EQ(desktop->boxes[0].text, Lib::LineTooLongText()) << where;
        EXPECT_EQ(field->text(), before) << where;
    }
};

// Whatever window and whatever line field: the guard holds, beyond Qt's silent cut.
TEST_F(EntryFields, EveryLineFieldOfEveryWindowHoldsMoreThanQtWouldCutAt)
{
    std::set<std::string> windows;
    EveryWindow::Visit(desktop, QDate(2024, 3, 15), [&](QWidget* window, const std::string& name) {
        for (QLineEdit* field : Driver::Inside<QLineEdit>(window)) {
            if (InnerField(field))
                continue;
            windows.insert(name);
            EXPECT_GT(field->maxLength(), Lib::MaxLineLength)
                << name << " " << field->objectName().toStdString();
        }
    });
    EXPECT_GE(windows.size(), 15u);
}

// Every record window (a window with a New button) while a record is entered, on every page:
// each line field refuses a paste beyond its limit, and no field keeps a zero character.
TEST_F(EntryFields, EveryFieldOfARecordBeingEnteredRefusesTooMuchAndKeepsNoZero)
{
    std::set<std::string> fields;
    const QString zero(QChar(0));
    EveryWindow::ForEachTableWindow([&](const Windows::Row& row, QWidget* window) {
        ASSERT_NE(window, nullptr) << row.module;
        auto* newButton = window->findChild<QPushButton*>(QStringLiteral("NewButton"));
        if (!newButton || !newButton->isEnabled())
            return;
        newButton->click();
        QApplication::processEvents();
        const std::string name = EveryWindow::Name(row);
        EveryWindow::TurnTabPages(
            window,
            [&] {
                for (QLineEdit* field : Driver::Inside<QLineEdit>(window)) {
                    if (InnerField(field) || !field->isVisible() || !field->isEnabled() ||
                        field->isReadOnly())
                        continue;
                    const std::string where = name + " " + field->objectName().toStdString();
                    fields.insert(field->objectName().toStdString());
                    ExpectRefusal(field, where);
                    field->selectAll();
                    Paste(field, "1" + zero + "2");
                    EXPECT_FALSE(field->text().contains(QChar(0))) << where;
                }
                for (QTextEdit* editor : Driver::Inside<QTextEdit>(window)) {
                    if (!editor->isVisible() || !editor->isEnabled() || editor->isReadOnly())
                        continue;
                    const std::string where = name + " " + editor->objectName().toStdString();
                    fields.insert(editor->objectName().toStdString());
                    editor->selectAll();
                    Paste(editor, "1" + zero + "2");
                    EXPECT_EQ(editor->toPlainText(), "12") << where;
                }
            },
            EveryWindow::Pages::Reachable);
        desktop->answers.push_back(Platform::Answer::Discard);
        if (auto* cancel = window->findChild<QPushButton*>(QStringLiteral("CancelButton")))
            cancel->click();
        desktop->answers.clear();
    });
    // The clients' names and contacts, a therapist's user name, a phrase.
    for (const char* field :
         {"FirstNameField", "LastNameField", "ContactsEditor", "UserNameField", "PhraseEditor"})
        EXPECT_TRUE(fields.count(field)) << field;
}

} // namespace
