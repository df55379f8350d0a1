// Every field of every window takes of a paste only what the store can keep, a paste of
// nothing leaves it as it was, and a line field refuses a paste beyond what it holds, with the
// message, instead of cutting it silently.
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
#include <QMimeData>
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

    // Whether a person can paste into the field: shown, enabled and not read-only, and for a line
    // field not the one inside a drop-down or a spin box.
    static bool Pastable(const QLineEdit* field)
    {
        return !InnerField(field) && field->isVisible() && field->isEnabled() &&
               !field->isReadOnly();
    }
    static bool Pastable(const QTextEdit* editor)
    {
        return editor->isVisible() && editor->isEnabled() && !editor->isReadOnly();
    }

    // The field in the window, for a failure's message, with its name noted among the fields.
    static std::string Noted(const QWidget* field, const std::string& window,
                             std::set<std::string>& fields)
    {
        fields.insert(field->objectName().toStdString());
        return window + " " + field->objectName().toStdString();
    }

    static void Paste(QWidget* field, const QString& text)
    {
        QGuiApplication::clipboard()->setText(text);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents();
    }

    // An empty clipboard, as after a desktop login: a source without any format at all.
    static void PasteNothing(QWidget* field)
    {
        QGuiApplication::clipboard()->setMimeData(new QMimeData);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents();
    }

    static QString TextOf(const QLineEdit* field) { return field->text(); }
    static QString TextOf(const QTextEdit* editor) { return editor->toPlainText(); }

    // Pastes text over the whole field, then an empty clipboard over the whole field, which must
    // leave it as the first paste made it, with the messages so far forgotten; that text.
    template <class Field>
    QString PasteThenNothing(Field* field, const QString& text, const std::string& where)
    {
        field->selectAll();
        Paste(field, text);
        const QString before = TextOf(field);
        desktop->boxes.clear();
        field->selectAll();
        PasteNothing(field);
        EXPECT_EQ(TextOf(field), before) << where << " empty clipboard";
        return before;
    }

    // Each record window (a window with a New button) while a record is entered: check on each
    // page a person can reach, then the entry cancelled, its question answered Discard.
    void ForEachRecordBeingEntered(const EveryWindow::Check& check)
    {
        EveryWindow::ForEachTableWindow([&](const Windows::Row& row, QWidget* window) {
            ASSERT_NE(window, nullptr) << row.module;
            auto* newButton = window->findChild<QPushButton*>(QStringLiteral("NewButton"));
            if (!newButton || !newButton->isEnabled())
                return;
            newButton->click();
            QApplication::processEvents();
            const std::string name = EveryWindow::Name(row);
            EveryWindow::TurnTabPages(
                window, [&] { check(window, name); }, EveryWindow::Pages::Reachable);
            desktop->answers.push_back(Platform::Answer::Discard);
            if (auto* cancel = window->findChild<QPushButton*>(QStringLiteral("CancelButton")))
                cancel->click();
            desktop->answers.clear();
        });
    }

    // What Qt hands a multi-line editor to insert, handed to it directly.
    struct Inserting : QTextEdit {
        using QTextEdit::insertFromMimeData;
    };
    static void Hand(QTextEdit* editor, const QMimeData* source)
    {
        (editor->*&Inserting::insertFromMimeData)(source);
    }

    // Each field a person can paste into, with its text selected: a paste of nothing (an empty
    // clipboard, a text of nothing the store keeps), and in a multi-line field anything Qt
    // could hand it of nothing, leave the text as it was, with no message. The field gets back
    // what it held, so the window closes without a question.
    void ExpectNothingPasted(QWidget* window, const std::string& name,
                             std::set<std::string>& fields)
    {
        const QString zero(QChar(0));
        for (QLineEdit* field : Driver::Inside<QLineEdit>(window)) {
            if (!Pastable(field))
                continue;
            const std::string where = Noted(field, name, fields);
            const QString original = field->text();
            const QString before = PasteThenNothing(field, "12", where);
            field->selectAll();
            Paste(field, zero + zero);
            EXPECT_EQ(field->text(), before) << where << " zero characters";
            EXPECT_TRUE(desktop->boxes.empty()) << where;
            field->setText(original);
        }
        for (QTextEdit* editor : Driver::Inside<QTextEdit>(window)) {
            if (!Pastable(editor))
                continue;
            const std::string where = Noted(editor, name, fields);
            const QString original = editor->toPlainText();
            const QString before = PasteThenNothing(editor, "kept", where);
            Paste(editor, zero + zero);
            EXPECT_EQ(editor->toPlainText(), before) << where << " zero characters";
            QMimeData empty;
            Hand(editor, &empty);
            Hand(editor, nullptr);
            EXPECT_EQ(editor->toPlainText(), before) << where << " handed nothing";
            EXPECT_TRUE(desktop->boxes.empty()) << where;
            editor->setPlainText(original);
        }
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
    ForEachRecordBeingEntered([&](QWidget* window, const std::string& name) {
        for (QLineEdit* field : Driver::Inside<QLineEdit>(window)) {
            if (!Pastable(field))
                continue;
            const std::string where = Noted(field, name, fields);
            ExpectRefusal(field, where);
            field->selectAll();
            Paste(field, "1" + zero + "2");
            EXPECT_FALSE(field->text().contains(QChar(0))) << where;
        }
        for (QTextEdit* editor : Driver::Inside<QTextEdit>(window)) {
            if (!Pastable(editor))
                continue;
            const std::string where = Noted(editor, name, fields);
            editor->selectAll();
            Paste(editor, "1" + zero + "2");
            EXPECT_EQ(editor->toPlainText(), "12") << where;
        }
    });
    // The clients' names and contacts, a therapist's user name, a phrase.
    for (const char* field :
         {"FirstNameField", "LastNameField", "ContactsEditor", "UserNameField", "PhraseEditor"})
        EXPECT_TRUE(fields.count(field)) << field;
}

// An empty clipboard is the usual state after a desktop login: a paste of it, in any field of
// any window, shown or with a record being entered, changes nothing and ends nothing.
TEST_F(EntryFields, APasteOfNothingLeavesEveryFieldOfEveryWindowAsItWas)
{
    std::set<std::string> fields;
    EveryWindow::Visit(desktop, QDate(2024, 3, 15), [&](QWidget* window, const std::string& name) {
        ExpectNothingPasted(window, name, fields);
    });
    ForEachRecordBeingEntered([&](QWidget* window, const std::string& name) {
        ExpectNothingPasted(window, name, fields);
    });
    // The session's notes, while the session is edited.
    QWidget* main = Main::Ui().window;
    auto* edit = main->findChild<QPushButton*>(QStringLiteral("EditButton"));
    ASSERT_NE(edit, nullptr);
    QTest::mouseClick(edit, Qt::LeftButton);
    std::set<std::string> mainFields;
    ExpectNothingPasted(main, "main window editing", mainFields);
    EXPECT_TRUE(mainFields.count("NotesEditor"));
    // A client's contacts, a provider's notes, the invoice's comment, a line field.
    for (const char* field : {"ContactsEditor", "NotesEditor", "Comment", "FirstNameField"})
        EXPECT_TRUE(fields.count(field)) << field;
}

} // namespace
