#include "forms/form_lookups.h"
#include "invoicing/form_invoicing.h"
#include "invoicing/form_prepare_invoices.h"
#include "invoicing/form_prepare_invoices_state.h"
#include "invoicing/invoice_preparation.h"
#include "invoicing_fixture.h"
#include "support/before_statement.h"
#include "support/database.h"
#include "support/date_typing.h"
#include "support/file_bytes.h"
#include "support/full_disk.h"
#include "support/typed_fees.h"
#include "support/window_driver.h"

#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/lib_db.h"
#include "foundation/ui/windows.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

namespace InvoicingTests {
namespace {

class WindowsTest : public InvoicingTest {
protected:
    void SetUp() override
    {
        InvoicingTest::SetUp();
        anna = AddClient(QStringLiteral("Anna"), QStringLiteral("Berg"), canada);
        ben = AddClient(QStringLiteral("Ben"), QStringLiteral("Cole"), canada);
        AddSession(QStringLiteral("2024-03-01"), 600, 660, {{anna, 123450}, {ben, 0}});
        AddSession(QStringLiteral("2024-03-02"), 600, 650, {{anna, 8000}});
        AddLookup("SET", "Couple therapy", 1);
    }
    void TearDown() override
    {
        // Entries a test left typed in an editor are given up.
        desktop->answers.assign(4, Platform::Answer::Discard);
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        QApplication::processEvents();
        desktop->answers.clear();
        InvoicingTest::TearDown();
    }

    void OpenAndPrepare()
    {
        Invoicing::OpenForm_Invoicing();
        ASSERT_NE(invoicingWindow.AttachWindow(Windows::Invoicing), nullptr);
        invoicingWindow.SetDate("PrepareDate", QDate(2024, 3, 15));
        invoicingWindow.Click("PrepareButton");
        ASSERT_NE(review.AttachWindow(Windows::PrepareInvoices), nullptr);
    }

    QTreeWidget* Headers() { return review.Find<QTreeWidget>("HeaderList"); }
    QTreeWidget* Lines() { return review.Find<QTreeWidget>("DetailList"); }
    // Opens the editor of the current header or line with its button.
    QWidget* Modify(const char* button, const char* window)
    {
        review.Click(QLatin1String(button));
        return editor.AttachTopLevel(QLatin1String(window));
    }
    // Selects the row whose column holds the ID, while the list still shows it, and opens its
    // editor.
    QWidget* ModifyRow(const char* list, const QString& id, int idColumn, const char* button,
                       const char* window)
    {
        QTreeWidget* tree = review.Find<QTreeWidget>(QLatin1String(list));
        const QList<QTreeWidgetItem*> rows = tree->findItems(id, Qt::MatchExactly, idColumn);
        if (!rows.isEmpty())
            tree->setCurrentItem(rows.front());
        return Modify(button, window);
    }
    static QWidget* Editor(const char* name)
    {
        return TestSupport::WindowDriver::TopLevel(QLatin1String(name));
    }
    // Types the whole date into the entry after reaching it by Tab, as a person does.
    static void TypeDate(TestSupport::WindowDriver& window, const char* name, const char* date)
    {
        auto* entry = window.Find<QDateEdit>(QLatin1String(name));
        ASSERT_NE(entry, nullptr) << name;
        ASSERT_TRUE(TestSupport::TabInto(entry)) << name;
        TestSupport::WindowDriver::TypeKeys(entry, QLatin1String(date));
    }
    // Opens the invoicing window again, as the menu does after it was closed.
    void ReopenInvoicing()
    {
        Invoicing::CloseForm();
        QApplication::processEvents();
        invoicingWindow.ForgetBoxes();
        Invoicing::OpenForm_Invoicing();
        ASSERT_NE(invoicingWindow.AttachWindow(Windows::Invoicing), nullptr);
    }

    int64_t anna = 0, ben = 0;
    // The invoicing window, the review of prepared invoices and one of its editors.
    TestSupport::WindowDriver invoicingWindow{desktop};
    TestSupport::WindowDriver review{desktop};
    TestSupport::WindowDriver editor{desktop};
};

TEST_F(WindowsTest, PreparingOpensTheReviewWithAlternatingRowsAndYellowZeroFees)
{
    OpenAndPrepare();
    EXPECT_EQ(Windows::OpenCount(), 2);
    QTreeWidget* headers = Headers();
    ASSERT_EQ(headers->topLevelItemCount(), 3);
    // Ordered by client, then date: Anna's two invoices first.
    EXPECT_EQ(headers->topLevelItem(0)->text(1), QStringLiteral("Anna Berg"));
    EXPECT_EQ(headers->topLevelItem(0)->text(6), QStringLiteral("Yes"));
    EXPECT_EQ(headers->topLevelItem(1)->text(6), QStringLiteral("No"));
    EXPECT_EQ(headers->topLevelItem(0)->background(0).color(), QColor(230, 240, 250));
    EXPECT_EQ(headers->topLevelItem(1)->background(0).color(), QColor(255, 255, 255));
    ASSERT_EQ(Lines()->topLevelItemCount(), 1);
    EXPECT_EQ(Lines()->topLevelItem(0)->text(5), QStringLiteral("1,234.50"));

    headers->setCurrentItem(headers->topLevelItem(2));
    ASSERT_EQ(Lines()->topLevelItemCount(), 1);
    const QTreeWidgetItem* zero = Lines()->topLevelItem(0);
    EXPECT_EQ(zero->text(5), QStringLiteral("0.00"));
    EXPECT_EQ(zero->background(5).color(), QColor(255, 255, 0));
    EXPECT_EQ(zero->background(4).color(), QColor(230, 240, 250));

    // The decimal separator changes while the window is open.
    headers->setCurrentItem(headers->topLevelItem(0));
    settings.DecimalSeparator = 1;
    PrepareInvoices::RefreshDetailList();
    EXPECT_EQ(Lines()->topLevelItem(0)->text(5), QStringLiteral("1.234,50"));

    PrepareInvoices::CloseForm();
    Invoicing::CloseForm();
    EXPECT_EQ(Windows::OpenCount(), 0);
}

TEST_F(WindowsTest, DeletingTheOnlyLineDeletesItsInvoiceAndTheLastOneClosesTheWindow)
{
    OpenAndPrepare();
    for (int left = 3; left > 0; --left) {
        QTreeWidget* lines = Lines();
        ASSERT_NE(lines, nullptr);
        lines->setCurrentItem(lines->topLevelItem(0));
        review.Answer(Platform::Answer::Yes);
        desktop->boxes.clear();
        review.Click("DeleteDetailButton");
        EXPECT_TRUE(desktop->boxes.front().text.contains(QStringLiteral("related header")));
        EXPECT_EQ(CountRows(QStringLiteral("TempInvoiceHeaders")), left - 1);
    }
    EXPECT_TRUE(BoxShown(QStringLiteral("No invoices to work on - form will close.")));
    QApplication::processEvents();
    EXPECT_EQ(Windows::Find(Windows::PrepareInvoices), nullptr);
    EXPECT_EQ(Windows::OpenCount(), 1);
}

TEST_F(WindowsTest, DeletingAnInvoiceThatIsGoneIsToldAndTheViewsReload)
{
    OpenAndPrepare();
    ExecTestSQL(QStringLiteral("delete from TempInvoiceDetails where InvoiceID = 1; delete from "
                               "TempInvoiceHeaders where ID = 1"));
    Headers()->setCurrentItem(Headers()->topLevelItem(0));
    review.Answer(Platform::Answer::Yes);
    review.Click("DeleteHeaderButton");
    EXPECT_TRUE(BoxShown(Languages::Language("PrepareInvoices", "NotAsShownNotDeleted")));
    EXPECT_FALSE(BoxShown(QStringLiteral("Deletion of invoice header failed")));
    EXPECT_EQ(Headers()->topLevelItemCount(), 2);
}

TEST_F(WindowsTest, TheLineEditorKeepsCentsAcrossASeparatorChange)
{
    OpenAndPrepare();
    Lines()->setCurrentItem(Lines()->topLevelItem(0));
    ASSERT_NE(Modify("ModifyDetailButton", "DetailEditorWindow"), nullptr);
    EXPECT_FALSE(review.Enabled("DeleteHeaderButton"));
    auto* fee = editor.Find<QLineEdit>("SessionFee");
    EXPECT_EQ(fee->text(), QStringLiteral("1,234.50"));
    EXPECT_EQ(editor.Text("SessionType"), QStringLiteral("Individual therapy"));

    settings.DecimalSeparator = 1;
    PrepareInvoices::RefreshDetailList();
    EXPECT_EQ(fee->text(), QStringLiteral("1.234,50"));
    editor.Click("SaveButton");
    EXPECT_EQ(QueryTestValue(QStringLiteral("select FeeCents from TempInvoiceDetails where "
                                            "InvoiceID = 1")),
              QStringLiteral("123450"));
    QApplication::processEvents();
    EXPECT_EQ(Editor("DetailEditorWindow"), nullptr);
    EXPECT_TRUE(review.Enabled("DeleteHeaderButton"));
}

// Sessions typed in English and invoiced after a switch to German: the line editor shows each
// line's English type with its language, a save keeps the line's text, and only a German type
// the user picks replaces it.
TEST_F(WindowsTest, TheLineEditorKeepsASessionTypeOfTheOtherLanguage)
{
    AddLookup("SET", QStringLiteral("Einzeltherapie"), 1, "DE");
    AddLookup("SET", QStringLiteral("Paartherapie"), 2, "DE");
    AddLookup("CUR", QStringLiteral("EUR"), 0, "DE");
    settings.Language = QStringLiteral("DE");
    Languages::LoadLanguage();
    OpenAndPrepare();
    QStringList lineIds;
    for (int row = 0; row < Headers()->topLevelItemCount(); ++row) {
        Headers()->setCurrentItem(Headers()->topLevelItem(row));
        lineIds << Lines()->topLevelItem(0)->text(PrepareInvoices::DetailIdColumn);
    }
    ASSERT_EQ(lineIds.size(), 3);
    const auto lineOf = [&lineIds](int row, const char* column) {
        return QueryTestValue(QStringLiteral("select %1 from TempInvoiceDetails where ID = %2")
                                  .arg(QLatin1String(column), lineIds[row]));
    };
    const QString therapyId = QString::number(therapy);
    // The second line's type was changed in English before: only its text says so. The third
    // line's type is no lookup at all any more.
    ExecTestSQL(QStringLiteral("update TempInvoiceDetails set SessionType = 'Couple therapy' "
                               "where ID = ") +
                lineIds[1]);
    ExecTestSQL(QStringLiteral("update TempInvoiceDetails set SessionType = 'Renamed' where "
                               "ID = ") +
                lineIds[2]);
    PrepareInvoices::ReloadRecords(0);
    struct Case {
        int row;
        QString shown;
    };
    for (const Case& c : {Case{0, QStringLiteral("Individual therapy (EN)")},
                          Case{1, QStringLiteral("Couple therapy (EN)")}, Case{2, QString()}}) {
        Headers()->setCurrentItem(Headers()->topLevelItem(c.row));
        Lines()->setCurrentItem(Lines()->topLevelItem(0));
        ASSERT_NE(Modify("ModifyDetailButton", "DetailEditorWindow"), nullptr) << c.row;
        auto* types = editor.Find<QComboBox>("SessionType");
        EXPECT_EQ(types->currentText(), c.shown) << c.row;
        EXPECT_EQ(types->itemText(0), QStringLiteral("Einzeltherapie"));
        EXPECT_EQ(types->count(), c.shown.isEmpty() ? 2 : 3) << c.row;
        PrepareInvoices::CloseDetailWindow();
        QApplication::processEvents();
    }

    // A save of other fields keeps the line's own type text and identifier.
    for (int round = 0; round < 2; ++round) {
        Headers()->setCurrentItem(Headers()->topLevelItem(0));
        Lines()->setCurrentItem(Lines()->topLevelItem(0));
        ASSERT_NE(Modify("ModifyDetailButton", "DetailEditorWindow"), nullptr);
        EXPECT_EQ(editor.Text("SessionType"), QStringLiteral("Individual therapy (EN)"));
        editor.SetText("Duration", QString::number(45 + round));
        desktop->boxes.clear();
        editor.Click("SaveButton");
        EXPECT_TRUE(desktop->boxes.empty()) << desktop->boxes.front().text.toStdString();
        EXPECT_EQ(lineOf(0, "SessionMinutes"), QString::number(45 + round));
        EXPECT_EQ(lineOf(0, "SessionType"), QStringLiteral("Individual therapy"));
        EXPECT_EQ(lineOf(0, "SessionTypeID"), therapyId);
        QApplication::processEvents();
    }
    EXPECT_EQ(Lines()->topLevelItem(0)->text(4), QStringLiteral("Individual therapy"));

    // The user's own choice replaces the text (the identifier stays, as for any new type).
    Lines()->setCurrentItem(Lines()->topLevelItem(0));
    ASSERT_NE(Modify("ModifyDetailButton", "DetailEditorWindow"), nullptr);
    editor.SetIndex("SessionType", 1);
    editor.Click("SaveButton");
    EXPECT_EQ(lineOf(0, "SessionType"), QStringLiteral("Paartherapie"));
    EXPECT_EQ(lineOf(0, "SessionTypeID"), therapyId);
}

TEST_F(WindowsTest, ASavedLineReselectsTheInvoiceSelectedInTheHeaderView)
{
    struct Case {
        bool headerSelected;
        int rowAfterSave;
    };
    for (const Case c : {Case{true, 1}, Case{false, 0}}) {
        if (CountRows(QStringLiteral("TempInvoiceHeaders")) > 0)
            review.Answer(Platform::Answer::Yes);
        OpenAndPrepare();
        Headers()->setCurrentItem(Headers()->topLevelItem(1));
        Lines()->setCurrentItem(Lines()->topLevelItem(0));
        ASSERT_NE(Modify("ModifyDetailButton", "DetailEditorWindow"), nullptr);
        if (!c.headerSelected)
            Headers()->clearSelection();
        editor.SetText("Duration", QStringLiteral("45"));
        editor.Click("SaveButton");
        const QTreeWidgetItem* row = Headers()->topLevelItem(c.rowAfterSave);
        EXPECT_TRUE(row->isSelected()) << c.headerSelected;
        ASSERT_EQ(Lines()->topLevelItemCount(), 1);
        EXPECT_EQ(Lines()->topLevelItem(0)->text(1), row->text(0)) << c.headerSelected;
        PrepareInvoices::CloseForm();
        Invoicing::CloseForm();
        QApplication::processEvents();
    }
}

TEST_F(WindowsTest, TheLineEditorRefusesANegativeFeeAndKeepsTheInput)
{
    OpenAndPrepare();
    Lines()->setCurrentItem(Lines()->topLevelItem(0));
    ASSERT_NE(Modify("ModifyDetailButton", "DetailEditorWindow"), nullptr);
    auto* fee = editor.Find<QLineEdit>("SessionFee");
    fee->setText(QStringLiteral("-80"));
    editor.Click("SaveButton");
    EXPECT_TRUE(BoxShown(QStringLiteral("Fee must be an amount of 0 or more")));
    EXPECT_EQ(fee->text(), QStringLiteral("-80"));
    EXPECT_NE(Editor("DetailEditorWindow"), nullptr);
    EXPECT_EQ(QueryTestValue(QStringLiteral("select FeeCents from TempInvoiceDetails where "
                                            "InvoiceID = 1")),
              QStringLiteral("123450"));
}

// Typed key by key, each fee is taken or refused as the clients window and the session grid
// take or refuse it; a refused fee keeps the editor open and the line's fee unchanged.
TEST_F(WindowsTest, TheLineEditorReadsATypedFeeAsEveryFeeEntryDoes)
{
    OpenAndPrepare();
    const QString line = Lines()->topLevelItem(0)->text(PrepareInvoices::DetailIdColumn);
    const auto storedFee = [&] {
        return QueryTestValue(
            QStringLiteral("select FeeCents from TempInvoiceDetails where ID = %1").arg(line));
    };
    const auto modifyLine = [&] {
        return ModifyRow("DetailList", line, PrepareInvoices::DetailIdColumn, "ModifyDetailButton",
                         "DetailEditorWindow");
    };
    for (const TestSupport::TypedFee& c : TestSupport::TypedFees()) {
        SCOPED_TRACE(std::string(c.typed) + " with separator " + std::to_string(c.separator));
        settings.DecimalSeparator = c.separator;
        const QString before = storedFee();
        ASSERT_NE(modifyLine(), nullptr);
        editor.Type("SessionFee", QString::fromLatin1(c.typed));
        editor.ForgetBoxes();
        editor.Click("SaveButton");
        QApplication::processEvents();
        if (c.cents) {
            EXPECT_TRUE(editor.BoxTexts().empty());
            EXPECT_EQ(storedFee(), QString::number(*c.cents));
            EXPECT_EQ(Editor("DetailEditorWindow"), nullptr);
            continue;
        }
        // One line of the validation box.
        EXPECT_EQ(editor.BoxTexts(), std::vector<QString>{QString::fromUtf8(c.refusal) + "\r\n"});
        EXPECT_EQ(storedFee(), before);
        ASSERT_NE(Editor("DetailEditorWindow"), nullptr);
        EXPECT_EQ(editor.Text("SessionFee"), QString::fromLatin1(c.typed));
        editor.Click("CancelButton");
        QApplication::processEvents();
    }

    // The refusals in German.
    settings.Language = QStringLiteral("DE");
    Languages::LoadLanguage();
    settings.DecimalSeparator = 1;
    const std::pair<const char*, const char*> german[] = {
        {"12,5x", "Die Gebühr muss ein Betrag sein, etwa 1.234,50"},
        {"-1", "Die Gebühr muss ein Betrag von 0 oder mehr sein"},
        {"1.000.000", "Die Gebühr darf nicht mehr als 999.999,99 betragen"},
        {"12,345", "Die Gebühr darf nicht mehr als zwei Nachkommastellen haben"},
    };
    for (const auto& [typed, refusal] : german) {
        ASSERT_NE(modifyLine(), nullptr);
        editor.Type("SessionFee", QString::fromLatin1(typed));
        editor.ForgetBoxes();
        editor.Click("SaveButton");
        EXPECT_EQ(editor.BoxTexts(), std::vector<QString>{QString::fromUtf8(refusal) + "\r\n"})
            << typed;
        editor.Click("CancelButton");
        QApplication::processEvents();
    }
}

// A duration typed into the line editor is taken whole or refused with its own reason, in
// English and German; the editor stays open and the line keeps its minutes.
TEST_F(WindowsTest, TheLineEditorRefusesADurationWithItsReasonAndNeverCutsIt)
{
    OpenAndPrepare();
    const QString line = Lines()->topLevelItem(0)->text(PrepareInvoices::DetailIdColumn);
    const auto storedMinutes = [&] {
        return QueryTestValue(
            QStringLiteral("select SessionMinutes from TempInvoiceDetails where ID = %1")
                .arg(line));
    };
    const auto modifyLine = [&] {
        return ModifyRow("DetailList", line, PrepareInvoices::DetailIdColumn, "ModifyDetailButton",
                         "DetailEditorWindow");
    };
    const QString before = storedMinutes();
    const std::pair<const char*, const char*> cases[] = {
        {"abc", "Session duration must be a number of minutes, such as 45"},
        {"-5", "Session duration must be more than 0 minutes"},
        {"99999999999", "Session duration cannot be more than 1440 minutes"},
        {"45.5", "Session duration must be whole minutes, such as 45"},
        {"0", "Session duration cannot be 0"},
    };
    ASSERT_NE(modifyLine(), nullptr);
    for (const auto& [typed, refusal] : cases) {
        SCOPED_TRACE(typed);
        editor.Type("Duration", QLatin1String(typed));
        editor.ForgetBoxes();
        editor.Click("SaveButton");
        QApplication::processEvents();
        EXPECT_EQ(editor.BoxTexts(), std::vector<QString>{QLatin1String(refusal) + "\r\n"});
        ASSERT_NE(Editor("DetailEditorWindow"), nullptr);
        EXPECT_EQ(editor.Text("Duration"), QLatin1String(typed));
        EXPECT_EQ(storedMinutes(), before);
    }

    settings.Language = QStringLiteral("DE");
    Languages::LoadLanguage();
    for (const auto& [typed, refusal] :
         {std::pair{"45,5", "Die Sitzungsdauer muss in ganzen Minuten angegeben sein, etwa 45"},
          {"-5", "Die Sitzungsdauer muss mehr als 0 Minuten betragen"}}) {
        editor.Type("Duration", QLatin1String(typed));
        editor.ForgetBoxes();
        editor.Click("SaveButton");
        EXPECT_EQ(editor.BoxTexts(), std::vector<QString>{QString::fromUtf8(refusal) + "\r\n"})
            << typed;
    }

    editor.Type("Duration", QStringLiteral("45"));
    editor.ForgetBoxes();
    editor.Click("SaveButton");
    QApplication::processEvents();
    EXPECT_TRUE(editor.BoxTexts().empty());
    EXPECT_EQ(Editor("DetailEditorWindow"), nullptr);
    EXPECT_EQ(storedMinutes(), QStringLiteral("45"));
}

// The comments of the header editor are a field like the record windows' multi-line fields:
// Tab moves on to the buttons and leaves the text as typed, Ctrl+Tab types a tab, and the file
// holds what was typed.
TEST_F(WindowsTest, TheHeaderEditorsCommentsMoveOnWithTabAndTakeATabWithCtrlTab)
{
    OpenAndPrepare();
    const QString id = Headers()->topLevelItem(0)->text(0);
    QWidget* window = ModifyRow("HeaderList", id, 0, "ModifyHeaderButton", "HeaderEditorWindow");
    ASSERT_NE(window, nullptr);
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto* comment = editor.Find<QTextEdit>("Comment");
    QTest::mouseClick(comment->viewport(), Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), comment);
    QTest::keyClick(comment, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(comment, QStringLiteral("Thanks"));
    const QString typed = comment->toPlainText();
    QTest::keyClick(comment, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), editor.Find<QPushButton>("CancelButton"));
    EXPECT_EQ(comment->toPlainText(), typed);

    QTest::mouseClick(comment->viewport(), Qt::LeftButton);
    QTest::keyClick(comment, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(comment, Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyClicks(comment, QStringLiteral("Q"));
    EXPECT_EQ(QApplication::focusWidget(), comment);
    editor.Click("SaveButton");
    EXPECT_EQ(QueryTestValue(
                  QStringLiteral("select Comment from TempInvoiceHeaders where ID = %1").arg(id)),
              (typed + "\tQ").trimmed());
}

// Closed by Escape or by its close box with changed entries, an editor asks the question every
// window asks: Save writes and closes, Discard closes, Cancel keeps the editor with the entries.
// Unchanged, it closes without a word; its Cancel button drops the entries as before.
TEST_F(WindowsTest, AnEditorClosedWithChangedEntriesAsksWhetherToSaveThem)
{
    struct EditorCase {
        const char* list;
        const char* modify;
        const char* window;
        const char* field;
        const char* stored; // the field's column, of the row whose ID the list's column holds
        int idColumn;
    };
    const EditorCase editors[] = {
        {"HeaderList", "ModifyHeaderButton", "HeaderEditorWindow", "Comment",
         "select Comment from TempInvoiceHeaders where ID = %1", 0},
        {"DetailList", "ModifyDetailButton", "DetailEditorWindow", "SessionFee",
         "select FeeCents from TempInvoiceDetails where ID = %1", PrepareInvoices::DetailIdColumn},
    };
    enum class Closing { Escape, CloseBox };
    OpenAndPrepare();
    int typed = 10;
    for (const EditorCase& e : editors) {
        const auto* list = review.Find<QTreeWidget>(QLatin1String(e.list));
        const QString id = list->topLevelItem(0)->text(e.idColumn);
        const auto stored = [&] { return QueryTestValue(QString::fromLatin1(e.stored).arg(id)); };
        const auto open = [&] { return ModifyRow(e.list, id, e.idColumn, e.modify, e.window); };
        const auto close = [&](Closing closing) {
            if (closing == Closing::Escape)
                editor.Key(QLatin1String(e.field), Qt::Key_Escape);
            else
                editor.Window()->close();
            QApplication::processEvents();
        };
        for (const Closing closing : {Closing::Escape, Closing::CloseBox}) {
            // Unchanged: no question.
            ASSERT_NE(open(), nullptr) << e.window;
            editor.ForgetBoxes();
            close(closing);
            EXPECT_TRUE(editor.BoxTexts().empty()) << e.window;
            EXPECT_EQ(Editor(e.window), nullptr) << e.window;

            for (const Platform::Answer answer :
                 {Platform::Answer::Cancel, Platform::Answer::Discard, Platform::Answer::Save}) {
                SCOPED_TRACE(std::string(e.window) +
                             (closing == Closing::Escape ? " Escape " : " close box ") +
                             std::to_string(static_cast<int>(answer)));
                ASSERT_NE(open(), nullptr);
                const QString before = stored();
                const QString text = QString::number(++typed);
                editor.Type(QLatin1String(e.field), text);
                editor.ForgetBoxes();
                editor.Answer(answer);
                close(closing);
                const auto boxes = editor.Boxes();
                ASSERT_EQ(boxes.size(), 1u);
                EXPECT_EQ(boxes[0].text,
                          QStringLiteral("There are unsaved changes. Save them before closing?"));
                EXPECT_EQ(boxes[0].buttons, Platform::Buttons::SaveDiscardCancel);
                if (answer == Platform::Answer::Cancel) {
                    ASSERT_NE(Editor(e.window), nullptr);
                    EXPECT_EQ(editor.Text(QLatin1String(e.field)), text);
                    EXPECT_FALSE(review.Enabled(QLatin1String(e.modify)));
                    EXPECT_EQ(stored(), before);
                    editor.Click("CancelButton");
                    QApplication::processEvents();
                    EXPECT_TRUE(editor.BoxTexts().size() == 1u);
                } else {
                    EXPECT_EQ(stored(), answer == Platform::Answer::Save
                                            ? (e.idColumn == 0 ? text : text + "00")
                                            : before);
                }
                EXPECT_EQ(Editor(e.window), nullptr);
                EXPECT_TRUE(review.Enabled(QLatin1String(e.modify)));
            }
        }
    }
}

// Closing the review by Escape or its close box closes an open editor too: what was typed there
// is asked about first, and Cancel keeps both windows as they were.
TEST_F(WindowsTest, ClosingTheReviewAsksAboutAnEditorsUnsavedEntries)
{
    enum class Closing { Escape, CloseBox };
    OpenAndPrepare();
    const QString id = Headers()->topLevelItem(0)->text(0);
    const auto stored = [&] {
        return QueryTestValue(
            QStringLiteral("select Comment from TempInvoiceHeaders where ID = %1").arg(id));
    };
    const auto close = [&](Closing closing) {
        if (closing == Closing::Escape)
            review.Key("HeaderList", Qt::Key_Escape);
        else
            review.Window()->close();
        QApplication::processEvents();
    };
    int typed = 40;
    for (const Closing closing : {Closing::Escape, Closing::CloseBox}) {
        for (const Platform::Answer answer :
             {Platform::Answer::Cancel, Platform::Answer::Discard, Platform::Answer::Save}) {
            SCOPED_TRACE((closing == Closing::Escape ? "Escape " : "close box ") +
                         std::to_string(static_cast<int>(answer)));
            if (!Windows::Find(Windows::PrepareInvoices)) {
                review.Answer(Platform::Answer::Yes); // the invoices prepared before go
                invoicingWindow.Click("PrepareButton");
                ASSERT_NE(review.AttachWindow(Windows::PrepareInvoices), nullptr);
            }
            Headers()->setCurrentItem(Headers()->topLevelItem(0));
            ASSERT_NE(Modify("ModifyHeaderButton", "HeaderEditorWindow"), nullptr);
            const QString before = stored();
            const QString text = QString::number(++typed);
            editor.Type("Comment", text);
            review.ForgetBoxes();
            review.Answer(answer);
            close(closing);
            const std::vector<QString> boxes = review.BoxTexts();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0],
                      QStringLiteral("There are unsaved changes. Save them before closing?"));
            if (answer == Platform::Answer::Cancel) {
                ASSERT_NE(Editor("HeaderEditorWindow"), nullptr);
                EXPECT_NE(Windows::Find(Windows::PrepareInvoices), nullptr);
                EXPECT_EQ(editor.Text("Comment"), text);
                EXPECT_EQ(stored(), before);
                editor.Click("CancelButton");
                QApplication::processEvents();
                review.Window()->close();
                QApplication::processEvents();
            } else {
                EXPECT_EQ(stored(), answer == Platform::Answer::Save ? text : before);
            }
            EXPECT_EQ(Editor("HeaderEditorWindow"), nullptr);
            EXPECT_EQ(Windows::Find(Windows::PrepareInvoices), nullptr);
        }
    }
}

// Print takes the prepared invoices from under an open editor: a changed entry there is asked
// about first; Cancel prints nothing and keeps it, Save prints the invoice with it.
TEST_F(WindowsTest, PrintingAsksAboutAnEditorsUnsavedEntriesFirst)
{
    OpenAndPrepare();
    Lines()->setCurrentItem(Lines()->topLevelItem(0));
    const QString session = Lines()->topLevelItem(0)->text(0);
    ASSERT_NE(Modify("ModifyDetailButton", "DetailEditorWindow"), nullptr);
    editor.Type("SessionFee", QStringLiteral("99"));
    const QString question = QStringLiteral("There are unsaved changes. Save them before closing?");

    invoicingWindow.ForgetBoxes();
    invoicingWindow.Answer(Platform::Answer::Cancel);
    invoicingWindow.Click("PrintButton");
    ASSERT_FALSE(invoicingWindow.BoxTexts().empty());
    EXPECT_EQ(invoicingWindow.BoxTexts().front(), question);
    EXPECT_EQ(CountRows(QStringLiteral("InvoiceHeaders")), 0);
    ASSERT_NE(Editor("DetailEditorWindow"), nullptr);
    EXPECT_EQ(editor.Text("SessionFee"), QStringLiteral("99"));

    invoicingWindow.ForgetBoxes();
    invoicingWindow.Answer(Platform::Answer::Save);
    invoicingWindow.Click("PrintButton");
    QApplication::processEvents();
    ASSERT_FALSE(invoicingWindow.BoxTexts().empty());
    EXPECT_EQ(invoicingWindow.BoxTexts().front(), question);
    EXPECT_EQ(Editor("DetailEditorWindow"), nullptr);
    EXPECT_EQ(QueryTestValue(
                  QStringLiteral("select FeeCents from InvoiceDetails where SessionID = %1 and "
                                 "InvoiceNumber in (select InvoiceNumber from InvoiceHeaders "
                                 "where ClientID = %2)")
                      .arg(session)
                      .arg(anna)),
              QStringLiteral("9900"));
}

// Cancel in the review's closing question keeps the editor with its entries, and brings it
// back in front of the review, its field in reach of the keyboard.
TEST_F(WindowsTest, AnEditorKeptByTheReviewsClosingComesBackToTheFront)
{
    struct Case {
        const char* list;
        const char* button;
        const char* window;
        const char* field;
        bool escape; // else the close box
    };
    const Case cases[] = {
        {"HeaderList", "ModifyHeaderButton", "HeaderEditorWindow", "Comment", true},
        {"HeaderList", "ModifyHeaderButton", "HeaderEditorWindow", "Comment", false},
        {"DetailList", "ModifyDetailButton", "DetailEditorWindow", "Duration", true},
        {"DetailList", "ModifyDetailButton", "DetailEditorWindow", "Duration", false},
    };
    OpenAndPrepare();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + (c.escape ? ", Escape" : ", close box"));
        QTreeWidget* list = review.Find<QTreeWidget>(QLatin1String(c.list));
        list->setCurrentItem(list->topLevelItem(0));
        QWidget* opened = Modify(c.button, c.window);
        ASSERT_NE(opened, nullptr);
        QApplication::setActiveWindow(opened);
        ASSERT_TRUE(QTest::qWaitForWindowActive(opened));
        editor.Find(QLatin1String(c.field))->setFocus();
        editor.Type(QLatin1String(c.field), QStringLiteral("55"));
        QWidget* typing = QApplication::focusWidget();

        // The review comes to the front and is closed there.
        QApplication::setActiveWindow(review.Window());
        ASSERT_TRUE(QTest::qWaitForWindowActive(review.Window()));
        review.ForgetBoxes();
        review.Answer(Platform::Answer::Cancel);
        if (c.escape)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            review.Window()->close();
        QApplication::processEvents();
        ASSERT_EQ(review.BoxTexts().size(), 1u);
        ASSERT_EQ(Editor(c.window), opened);
        EXPECT_NE(Windows::Find(Windows::PrepareInvoices), nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowActive(opened));
        EXPECT_EQ(QApplication::activeWindow(), opened);
        EXPECT_EQ(QApplication::focusWidget(), typing);
        EXPECT_EQ(editor.Text(QLatin1String(c.field)), "55");

        editor.Click("CancelButton");
        QApplication::processEvents();
        EXPECT_EQ(Editor(c.window), nullptr);
    }
}

TEST_F(WindowsTest, TheHeaderEditorWritesToTheInvoiceItWasOpenedFor)
{
    OpenAndPrepare();
    Headers()->setCurrentItem(Headers()->topLevelItem(1));
    const QString id = Headers()->topLevelItem(1)->text(0);
    ASSERT_NE(Modify("ModifyHeaderButton", "HeaderEditorWindow"), nullptr);
    EXPECT_EQ(editor.Text("Name1"), QStringLiteral("Anna"));
    Headers()->setCurrentItem(Headers()->topLevelItem(2));
    editor.SetText("Name1", QStringLiteral(" Annie "));
    editor.Click("SaveButton");
    EXPECT_EQ(Crypto::Decode(QueryTestValue(
                  QStringLiteral("select Name1 from TempInvoiceHeaders where ID = %1").arg(id))),
              QStringLiteral("Annie"));
}

TEST_F(WindowsTest, PreparingAgainClosesAnOpenEditorBeforeTheInvoicesAreNumberedAfresh)
{
    struct Case {
        const char* list;
        const char* modify;
        const char* editor;
        const char* earlierSession;
    };
    const Case cases[] = {{"HeaderList", "ModifyHeaderButton", "HeaderEditorWindow", "2024-02-20"},
                          {"DetailList", "ModifyDetailButton", "DetailEditorWindow", "2024-02-19"}};
    OpenAndPrepare();
    for (const Case& c : cases) {
        auto* list = review.Find<QTreeWidget>(QLatin1String(c.list));
        list->setCurrentItem(list->topLevelItem(0));
        ASSERT_NE(Modify(c.modify, c.editor), nullptr) << c.editor;
        // An earlier session now comes first: temporary invoice 1 is another client's.
        AddSession(QString::fromLatin1(c.earlierSession), 600, 660, {{ben, 4000}});
        review.Answer(Platform::Answer::Yes);
        invoicingWindow.Click("PrepareButton");
        QApplication::processEvents();
        EXPECT_EQ(Editor(c.editor), nullptr) << c.editor;
        EXPECT_TRUE(review.Enabled(QLatin1String(c.modify))) << c.editor;
    }
    EXPECT_EQ(Crypto::Decode(QueryTestValue(
                  QStringLiteral("select Name1 from TempInvoiceHeaders where ID = 1"))),
              QStringLiteral("Ben"));
    EXPECT_EQ(Windows::OpenCount(), 2);
}

// A second copy of the program on the same file prepares again while the review stays open
// here, and the temporary numbers start at 1 again: the invoice the review shows as 1 is now
// another client's, or the same client's for another session. A save in an editor or a delete
// made here writes nothing, says so in plain words (no fault's box), and the review then shows
// the invoices as they are stored.
TEST_F(WindowsTest, AChangeOfAnInvoicePreparedAgainElsewhereWritesNothing)
{
    struct Action {
        const char* what;
        const char* list;
        const char* button;
        const char* editor; // the editor the button opens; none for a delete
        const char* field;
        const char* refusal;
    };
    const Action actions[] = {
        {"header saved", "HeaderList", "ModifyHeaderButton", "HeaderEditorWindow", "Name1",
         "NotAsShownNotSaved"},
        {"line saved", "DetailList", "ModifyDetailButton", "DetailEditorWindow", "Duration",
         "NotAsShownNotSaved"},
        {"invoice deleted", "HeaderList", "DeleteHeaderButton", nullptr, nullptr,
         "NotAsShownNotDeleted"},
        {"line deleted", "DetailList", "DeleteDetailButton", nullptr, nullptr,
         "NotAsShownNotDeleted"},
    };
    // What the review shows as invoice 1 when the other copy prepares: Anna's invoice, or Ben's
    // of another session than the one invoice 1 bills then.
    enum class Shown { AnotherClients, AnotherSessions };
    const auto bensEarlierSessions = [] {
        ExecTestSQL(QStringLiteral("delete from SessionClients where SessionID in (select ID from "
                                   "Sessions where Date < '2024-03-01'); delete from Sessions "
                                   "where Date < '2024-03-01'"));
    };
    OpenAndPrepare();
    for (const Action& a : actions) {
        for (const Shown shownAsFirst : {Shown::AnotherClients, Shown::AnotherSessions}) {
            SCOPED_TRACE(std::string(a.what) + (shownAsFirst == Shown::AnotherClients
                                                    ? ", another client's"
                                                    : ", another session's"));
            bensEarlierSessions();
            if (shownAsFirst == Shown::AnotherSessions)
                AddSession(QStringLiteral("2024-02-20"), 600, 660, {{ben, 4000}});
            review.Answer(Platform::Answer::Yes);
            invoicingWindow.Click("PrepareButton");
            ASSERT_NE(review.AttachWindow(Windows::PrepareInvoices), nullptr);
            const QList<QTreeWidgetItem*> first =
                Headers()->findItems(QStringLiteral("1"), Qt::MatchExactly, 0);
            ASSERT_EQ(first.size(), 1);
            Headers()->setCurrentItem(first.front());
            Lines()->setCurrentItem(Lines()->topLevelItem(0));
            EXPECT_EQ(first.front()->text(1).trimmed(), shownAsFirst == Shown::AnotherClients
                                                            ? QStringLiteral("Anna Berg")
                                                            : QStringLiteral("Ben Cole"));

            // The other copy: an earlier session of Ben's takes the number 1.
            AddSession(QStringLiteral("2024-02-19"), 600, 660, {{ben, 4100}});
            desktop->answers = {Platform::Answer::Yes};
            ASSERT_EQ(
                Invoicing::PrepareInvoicesUpTo(QStringLiteral("2024-03-15"), invoicing.currencyId),
                Invoicing::PrepareResult::Prepared);
            desktop->answers.clear();
            const QString stored = Snapshot();
            const int64_t invoices = CountRows(QStringLiteral("TempInvoiceHeaders"));

            review.ForgetBoxes();
            if (a.editor) {
                ASSERT_NE(Modify(a.button, a.editor), nullptr);
                editor.SetText(QLatin1String(a.field), QStringLiteral("45"));
                editor.Click("SaveButton");
                QApplication::processEvents();
                EXPECT_EQ(Editor(a.editor), nullptr);
            } else {
                review.Answer(Platform::Answer::Yes);
                review.Click(QLatin1String(a.button));
            }
            EXPECT_EQ(Snapshot(), stored);
            const std::vector<QString> boxes = review.BoxTexts();
            EXPECT_NE(std::find(boxes.begin(), boxes.end(),
                                Languages::Language("PrepareInvoices", a.refusal)),
                      boxes.end());
            for (const QString& box : boxes) {
                EXPECT_FALSE(box.contains(QStringLiteral("failed"))) << box.toStdString();
                EXPECT_FALSE(box.contains(QStringLiteral("Restart"))) << box.toStdString();
            }
            // The review shows the invoices as stored, Ben's earlier session as invoice 1.
            ASSERT_NE(Windows::Find(Windows::PrepareInvoices), nullptr);
            ASSERT_EQ(Headers()->topLevelItemCount(), invoices);
            const QList<QTreeWidgetItem*> now =
                Headers()->findItems(QStringLiteral("1"), Qt::MatchExactly, 0);
            ASSERT_EQ(now.size(), 1);
            EXPECT_EQ(now.front()->text(1).trimmed(), QStringLiteral("Ben Cole"));
            Headers()->setCurrentItem(now.front());
            ASSERT_EQ(Lines()->topLevelItemCount(), 1);
            EXPECT_EQ(Lines()->topLevelItem(0)->text(2), QStringLiteral("2024-02-19"));
            EXPECT_TRUE(review.Enabled("ModifyHeaderButton"));
        }
    }
}

// A change of a prepared invoice, an editor's save or a delete, while the file is not to be
// written as it was read: another program keeps it busy past the busy timeout, or a second copy
// of the program restores a backup in its place as the change waits for its lock. Nothing is
// written, and the box says so in plain words, not as a database error; an editor keeps its
// entry for a save once the file is free, which stores it.
struct PreparedChange {
    const char* what;
    const char* list;
    const char* button;
    const char* editor; // the editor the button opens; none for a delete
    const char* field;
};
const PreparedChange PreparedChanges[] = {
    {"header saved", "HeaderList", "ModifyHeaderButton", "HeaderEditorWindow", "Name1"},
    {"line saved", "DetailList", "ModifyDetailButton", "DetailEditorWindow", "Duration"},
    {"invoice deleted", "HeaderList", "DeleteHeaderButton", nullptr, nullptr},
    {"line deleted", "DetailList", "DeleteDetailButton", nullptr, nullptr},
};

TEST_F(WindowsTest, AChangeOfAPreparedInvoiceBehindAFileNotToBeWrittenIsToldPlainly)
{
    enum class Meets { FileKeptBusy, RestoreElsewhere };
    OpenAndPrepare();
    DBLib::SetBusyTimeout(100);
    const QString restored =
        TestSupport::MakeFolder(QStringLiteral("restored")) + QStringLiteral("/backup.DB3");
    for (const Meets meets : {Meets::FileKeptBusy, Meets::RestoreElsewhere}) {
        for (const PreparedChange& c : PreparedChanges) {
            SCOPED_TRACE(std::string(c.what) + (meets == Meets::FileKeptBusy
                                                    ? " behind a busy file"
                                                    : " behind a restore elsewhere"));
            Headers()->setCurrentItem(Headers()->topLevelItem(0));
            Lines()->setCurrentItem(Lines()->topLevelItem(0));
            const QString stored = Snapshot();
            const QString entry =
                meets == Meets::FileKeptBusy ? QStringLiteral("45") : QStringLiteral("46");
            if (c.editor) {
                ASSERT_NE(Modify(c.button, c.editor), nullptr);
            }
            review.ForgetBoxes();
            {
                // The change waits for the lock while the other program holds it; the restore
                // takes the file's place as the change begins to wait.
                std::optional<TestSupport::HeldTransaction> other;
                std::optional<TestSupport::BeforeStatement> restoring;
                if (meets == Meets::FileKeptBusy) {
                    other.emplace(databaseFile, "begin immediate");
                    ASSERT_TRUE(other->IsHeld());
                } else {
                    QFile::remove(restored);
                    ASSERT_TRUE(QFile::copy(databaseFile, restored));
                    restoring.emplace(QStringLiteral("begin immediate transaction"), [&] {
                        EXPECT_TRUE(TestSupport::RestoredElsewhere(databaseFile, restored));
                    });
                }
                if (c.editor) {
                    editor.SetText(QLatin1String(c.field), entry);
                    editor.Click("SaveButton");
                    QApplication::processEvents();
                } else {
                    review.Answer(Platform::Answer::Yes);
                    review.Click(QLatin1String(c.button));
                }
                if (restoring) {
                    EXPECT_TRUE(restoring->Looked());
                }
            }
            EXPECT_EQ(Snapshot(), stored);
            const auto boxes = review.Boxes();
            ASSERT_FALSE(boxes.empty());
            for (const auto& box : boxes) {
                EXPECT_NE(box.title, Languages::Language("Shared", "DatabaseError"))
                    << box.text.toStdString();
            }
            EXPECT_EQ(boxes.back().title, Languages::Language("Shared", "Warning"));
            EXPECT_EQ(boxes.back().text,
                      meets == Meets::RestoreElsewhere
                          ? Languages::Language("Shared", c.editor ? "RestoredMeanwhile"
                                                                   : "RestoredMeanwhileNothingKept")
                      : c.editor ? Languages::Language("Main", "SaveFileKeptBusy")
                                 : Languages::Language("PrepareInvoices", "DeleteFileKeptBusy"));
            ASSERT_NE(Windows::Find(Windows::PrepareInvoices), nullptr);
            if (!c.editor)
                continue;
            // The entry stays for a save again, which stores it once the file may be written.
            ASSERT_NE(Editor(c.editor), nullptr);
            EXPECT_EQ(editor.Text(QLatin1String(c.field)), entry);
            review.ForgetBoxes();
            editor.Click("SaveButton");
            QApplication::processEvents();
            EXPECT_EQ(Editor(c.editor), nullptr);
            EXPECT_NE(Snapshot(), stored);
            EXPECT_TRUE(review.BoxTexts().empty());
        }
    }
}

// One program: a preparation that finds nothing gives up the invoices prepared before, so the
// review open over them closes, with an editor open in it, and nothing is left to save into.
TEST_F(WindowsTest, APreparationThatFindsNothingClosesTheReviewAndItsEditors)
{
    struct Case {
        const char* list;
        const char* modify; // none: no editor open
        const char* editor;
        const char* field;
    };
    const Case cases[] = {{nullptr, nullptr, nullptr, nullptr},
                          {"HeaderList", "ModifyHeaderButton", "HeaderEditorWindow", "Comment"},
                          {"DetailList", "ModifyDetailButton", "DetailEditorWindow", "Duration"}};
    OpenAndPrepare();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.editor ? c.editor : "no editor");
        if (!Windows::Find(Windows::PrepareInvoices)) {
            invoicingWindow.SetDate("PrepareDate", QDate(2024, 3, 15));
            invoicingWindow.Click("PrepareButton");
            ASSERT_NE(review.AttachWindow(Windows::PrepareInvoices), nullptr);
        }
        if (c.modify) {
            auto* list = review.Find<QTreeWidget>(QLatin1String(c.list));
            list->setCurrentItem(list->topLevelItem(0));
            ASSERT_NE(Modify(c.modify, c.editor), nullptr);
            editor.Type(QLatin1String(c.field), QStringLiteral("45"));
        }
        desktop->boxes.clear();
        invoicingWindow.SetDate("PrepareDate", QDate(2024, 2, 1));
        review.Answer(Platform::Answer::Yes);
        invoicingWindow.Click("PrepareButton");
        QApplication::processEvents();
        EXPECT_TRUE(BoxShown(QStringLiteral("No sessions found for invoicing.")));
        EXPECT_EQ(CountRows(QStringLiteral("TempInvoiceHeaders")), 0);
        EXPECT_EQ(Windows::Find(Windows::PrepareInvoices), nullptr);
        if (c.editor) {
            EXPECT_EQ(Editor(c.editor), nullptr);
        }
        EXPECT_EQ(Windows::OpenCount(), 1);
    }
}

// A preparation that stores nothing, since a second copy of the program printed an invoice it
// would prepare again meanwhile, leaves the review showing the prepared invoices the file holds.
TEST_F(WindowsTest, APreparationRefusedAsASecondCopyPrintedShowsThePreparedInvoicesStored)
{
    OpenAndPrepare();
    ASSERT_EQ(Headers()->topLevelItemCount(), 3);
    const int64_t first =
        QueryTestValue(QStringLiteral("select ID from Sessions where Date = '2024-03-01'"))
            .toLongLong();
    const TestSupport::BeforeStatement write(QStringLiteral("begin immediate transaction"),
                                             [&] { PrintedElsewhere(1, anna, first); });
    desktop->boxes.clear();
    review.Answer(Platform::Answer::Yes);
    invoicingWindow.Click("PrepareButton");
    QApplication::processEvents();

    EXPECT_TRUE(write.Looked());
    EXPECT_TRUE(BoxShown(Languages::Language("Invoicing", "PrepChangedMeanwhile")));
    EXPECT_EQ(CountRows(QStringLiteral("TempInvoiceHeaders")), 2);
    ASSERT_NE(Windows::Find(Windows::PrepareInvoices), nullptr);
    EXPECT_EQ(Headers()->topLevelItemCount(), 2);
}

TEST_F(WindowsTest, TheStatusBarNamesNoModeTheWindowDoesNotHave)
{
    Invoicing::OpenForm_Invoicing();
    ASSERT_NE(invoicingWindow.AttachWindow(Windows::Invoicing), nullptr);
    EXPECT_EQ(invoicingWindow.Text("StatusField0"), " ...");
    EXPECT_EQ(invoicingWindow.Text("StatusField1"), "");
}

// A practice without a currency is told where one is entered; one entered there while the
// invoicing window stays open counts at the next run of the same window.
TEST_F(WindowsTest, ACurrencyEnteredWhileTheWindowIsOpenCountsAtOnce)
{
    ExecTestSQL(QStringLiteral("delete from Lookups where ID = %1").arg(currency));
    struct Case {
        const char* language;
        const char* refusal;
        const char* menu;
    };
    const Case cases[] = {
        {"EN",
         "A currency is required for invoicing - please enter one under Maintain > Lookups "
         "with the type \"Currencies\" and retry.",
         "Maintain"},
        {"DE",
         "Eine Währung ist notwendig für die Rechnungsstellung - bitte unter Stammdaten > "
         "Auswahldaten mit dem Typ „Währungen“ anlegen und erneut versuchen.",
         "Stammdaten"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        UseLanguage(c.language, 0);
        ExecTestSQL(QStringLiteral("delete from TempInvoiceDetails; delete from "
                                   "TempInvoiceHeaders"));
        Invoicing::OpenForm_Invoicing();
        ASSERT_NE(invoicingWindow.AttachWindow(Windows::Invoicing), nullptr);
        invoicingWindow.SetDate("PrepareDate", QDate(2024, 3, 15));
        invoicingWindow.ForgetBoxes();
        invoicingWindow.Click("PrepareButton");
        ASSERT_EQ(invoicingWindow.Boxes().size(), 1u);
        const QString refusal = invoicingWindow.Boxes().front().text;
        EXPECT_EQ(refusal, QString::fromUtf8(c.refusal));
        EXPECT_EQ(Windows::Find(Windows::PrepareInvoices), nullptr);

        // The currency entered where the box says: the window and the type it names.
        Lookups::OpenForm_Lookups();
        TestSupport::WindowDriver lookups{desktop};
        ASSERT_NE(lookups.AttachWindow(Windows::Lookups), nullptr);
        EXPECT_TRUE(refusal.contains(QLatin1String(c.menu) + QStringLiteral(" > ") +
                                     lookups.Window()->windowTitle()));
        const QString curType =
            QueryTestValue(QStringLiteral("select ID from LookupTypes where LookupType = 'CUR' and "
                                          "Language = '%1'")
                               .arg(QLatin1String(c.language)));
        auto* type = lookups.Find<QComboBox>("TypeCombo");
        const int at = type->findData(curType.toLongLong());
        ASSERT_GE(at, 0);
        EXPECT_TRUE(refusal.contains(type->itemText(at))) << type->itemText(at).toStdString();
        lookups.Click("NewButton");
        lookups.Select("TypeCombo", curType.toLongLong());
        lookups.Type("DescriptionField", QStringLiteral("EUR"));
        lookups.Click("SaveButton");
        lookups.Window()->close();
        const int64_t eur = QueryTestValue(QStringLiteral("select max(ID) from Lookups where "
                                                          "Description = 'EUR'"))
                                .toLongLong();
        ASSERT_GT(eur, 0);

        invoicingWindow.ForgetBoxes();
        invoicingWindow.Click("PrepareButton");
        EXPECT_TRUE(invoicingWindow.Boxes().empty());
        ASSERT_NE(review.AttachWindow(Windows::PrepareInvoices), nullptr);
        EXPECT_EQ(QueryTestValue(QStringLiteral("select group_concat(distinct CurrencyID) "
                                                "from TempInvoiceHeaders"))
                      .toLongLong(),
                  eur);
        PrepareInvoices::CloseForm();
        Invoicing::CloseForm();
        QApplication::processEvents();
    }
}

TEST_F(WindowsTest, ReprintFromTheWindowShowsItsStatus)
{
    OpenAndPrepare();
    PrepareInvoices::CloseForm();
    invoicingWindow.Click("PrintButton");
    EXPECT_EQ(CountRows(QStringLiteral("InvoiceHeaders")), 3);
    settings.AutoOpenReports = 1;
    // By its button, and by Enter in the number's field.
    const struct {
        const char* number;
        std::function<void()> reprint;
    } ways[] = {{" 2 ", [this] { invoicingWindow.Click("ReprintButton"); }},
                {"3", [this] { invoicingWindow.Key("ReprintNumber", Qt::Key_Return); }}};
    for (const auto& way : ways) {
        invoicingWindow.SetText("ReprintNumber", QLatin1String(way.number));
        way.reprint();
        const QString file =
            QStringLiteral("InvoiceReprint_%1.PDF").arg(QString::fromLatin1(way.number).trimmed());
        EXPECT_EQ(invoicingWindow.Text("StatusField0"),
                  QStringLiteral(" PDF created: ") + Pdf(file));
    }
}

// The Printing panel's date takes the prepared invoices dated up to and including it: one whose
// date was changed in the header editor to a day after it stays prepared for a later print, and
// the closing box says how many wait.
TEST_F(WindowsTest, PrintingTakesThePreparedInvoicesDatedUpToThePrintingDate)
{
    struct Case {
        const char* language;
        const char* invoice; // the PDF's name before the number
        const char* waiting;
        const char* none;
    };
    const Case cases[] = {
        {"EN", "Invoice", "Prepared invoices dated after 2024-03-12 wait to be printed: 2",
         "No prepared invoice is dated up to and including 2024-03-09 - nothing was printed. "
         "Prepared invoices dated later wait to be printed: 3"},
        {"DE", "Rechnung",
         "Vorbereitete Rechnungen mit Datum nach dem 2024-03-12 warten noch auf den Druck: 2",
         "Keine vorbereitete Rechnung ist bis einschließlich 2024-03-09 datiert - nichts wurde "
         "gedruckt. Vorbereitete Rechnungen mit späterem Datum warten noch auf den Druck: 3"},
    };
    AddLookup("CUR", QStringLiteral("EUR"), 0, "DE");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        UseLanguage(c.language, 0);
        ExecTestSQL(QStringLiteral("delete from InvoiceDetails; delete from InvoiceHeaders; "
                                   "update Sessions set InvoiceDate = null; update "
                                   "SessionClients set InvoiceNumber = null"));
        // The PDFs of the invoices gone, which a print would number after.
        ASSERT_TRUE(QDir(outputFolder).removeRecursively() && QDir().mkpath(outputFolder));
        const auto pdf = [&](int number) {
            return Pdf(QStringLiteral("%1_%2.PDF").arg(QLatin1String(c.invoice)).arg(number));
        };
        const QString finished = Languages::Language("Invoicing", "InvoicingFinished") +
                                 QStringLiteral("\r\n\r\n") + settings.PDFOutputPath;
        OpenAndPrepare();
        // Every invoice is dated the day it was prepared; Anna's of the second session, alone
        // in it, is dated the 10th in the header editor, Ben's the 14th.
        ASSERT_EQ(Headers()->topLevelItemCount(), 3);
        const struct {
            int row;
            const char* date;
        } dated[] = {{1, "2024-03-10"}, {2, "2024-03-14"}};
        for (const auto& d : dated) {
            Headers()->setCurrentItem(Headers()->topLevelItem(d.row));
            ASSERT_NE(Modify("ModifyHeaderButton", "HeaderEditorWindow"), nullptr);
            TypeDate(editor, "InvoiceDate", d.date);
            editor.Click("SaveButton");
            QApplication::processEvents();
        }
        ASSERT_EQ(QueryTestValue(QStringLiteral("select group_concat(Date, ' ') from (select Date "
                                                "from TempInvoiceHeaders order by Date)")),
                  QStringLiteral("2024-03-10 2024-03-14 2024-03-15"));
        const QString annaSecond = QueryTestValue(QStringLiteral(
            "select SessionID from TempInvoiceDetails d join TempInvoiceHeaders h on (h.ID = "
            "d.InvoiceID) where h.Date = '2024-03-10'"));

        // None dated up to the 9th: nothing is numbered.
        TypeDate(invoicingWindow, "PrintDate", "2024-03-09");
        invoicingWindow.ForgetBoxes();
        invoicingWindow.Click("PrintButton");
        EXPECT_EQ(invoicingWindow.BoxTexts(), std::vector<QString>{QString::fromUtf8(c.none)});
        EXPECT_EQ(CountRows(QStringLiteral("InvoiceHeaders")), 0);
        EXPECT_EQ(CountRows(QStringLiteral("TempInvoiceHeaders")), 3);

        // Up to the 12th: Anna's invoice of the 10th alone.
        TypeDate(invoicingWindow, "PrintDate", "2024-03-12");
        invoicingWindow.ForgetBoxes();
        invoicingWindow.Click("PrintButton");
        EXPECT_EQ(invoicingWindow.BoxTexts(),
                  std::vector<QString>{finished + "\r\n\r\n" + QString::fromUtf8(c.waiting)});
        EXPECT_EQ(QueryTestValue(QStringLiteral("select group_concat(InvoiceNumber || ' ' || Date "
                                                "|| ' ' || ClientID) from InvoiceHeaders")),
                  QStringLiteral("1 2024-03-10 %1").arg(anna));
        EXPECT_EQ(QueryTestValue(QStringLiteral("select group_concat(ID) from Sessions where "
                                                "InvoiceDate = '2024-03-15'")),
                  annaSecond);
        EXPECT_EQ(CountRows(QStringLiteral("TempInvoiceHeaders")), 2);
        EXPECT_EQ(CountRows(QStringLiteral("TempInvoiceDetails")), 2);
        EXPECT_EQ(TestSupport::RecordedUnwritten(), QString());
        const QString first = TestSupport::CheckedPdfText(pdf(1));
        EXPECT_TRUE(first.contains(QStringLiteral("2024-03-10"))) << first;
        EXPECT_TRUE(first.contains(QStringLiteral("80.00"))) << first;
        EXPECT_FALSE(QFileInfo::exists(pdf(2)));
        // The review shows the two that wait.
        ASSERT_NE(Windows::Find(Windows::PrepareInvoices), nullptr);
        EXPECT_EQ(Headers()->topLevelItemCount(), 2);

        // Up to the day itself: the other two, numbered on.
        TypeDate(invoicingWindow, "PrintDate", "2024-03-15");
        invoicingWindow.ForgetBoxes();
        invoicingWindow.Click("PrintButton");
        EXPECT_EQ(invoicingWindow.BoxTexts(), std::vector<QString>{finished});
        EXPECT_EQ(QueryTestValue(QStringLiteral("select group_concat(InvoiceNumber || ' ' || Date, "
                                                "', ') from (select * from InvoiceHeaders order "
                                                "by Date)")),
                  QStringLiteral("1 2024-03-10, 3 2024-03-14, 2 2024-03-15"));
        EXPECT_EQ(CountRows(QStringLiteral("Sessions"), QStringLiteral("InvoiceDate is null")), 0);
        EXPECT_EQ(CountRows(QStringLiteral("TempInvoiceHeaders")), 0);
        EXPECT_EQ(TestSupport::RecordedUnwritten(), QString());
        for (const int number : {2, 3})
            EXPECT_FALSE(TestSupport::CheckedPdfText(pdf(number)).isEmpty()) << number;
        QApplication::processEvents();
        EXPECT_EQ(Windows::Find(Windows::PrepareInvoices), nullptr);

        // A print that wrote every PDF leaves nothing to tell.
        ReopenInvoicing();
        EXPECT_TRUE(invoicingWindow.BoxTexts().empty());
        Invoicing::CloseForm();
        QApplication::processEvents();
    }
}

// Invoices whose PDF the print could not write are told in ranges whenever the invoicing window
// opens, with the question whether to write them now. No leaves them recorded (the first stands
// in Reprint's field, and Reprint still writes one); Yes writes them as the print names them and
// tells what it wrote, naming the folder.
TEST_F(WindowsTest, InvoicesLeftWithoutTheirPdfAreAskedForUntilTheyAreWritten)
{
    // Two more sessions of Ben's: five invoices. Folders stand where three of their PDFs belong.
    AddSession(QStringLiteral("2024-03-03"), 600, 650, {{ben, 9188}});
    AddSession(QStringLiteral("2024-03-04"), 600, 650, {{ben, 8188}});
    const QStringList blocked = {QStringLiteral("Invoice_1.PDF"), QStringLiteral("Invoice_2.PDF"),
                                 QStringLiteral("Invoice_4.PDF")};
    for (const QString& name : blocked)
        ASSERT_TRUE(QDir(outputFolder).mkdir(name));
    OpenAndPrepare();
    PrepareInvoices::CloseForm();
    invoicingWindow.Click("PrintButton");
    ASSERT_EQ(CountRows(QStringLiteral("InvoiceHeaders")), 5);
    EXPECT_EQ(TestSupport::RecordedUnwritten(), QStringLiteral("1,2,4"));

    const QString folder = settings.PDFOutputPath;
    struct Case {
        const char* language;
        const char* before; // the question up to the ranges
        const char* ranges;
        const char* after; // between the ranges and the folder
        const char* end;
    };
    const Case cases[] = {
        {"EN",
         "These invoices are numbered and stored, and their sessions count as invoiced, but "
         "their PDFs were not written (printing was interrupted, or a file could not be "
         "written):\r\n\r\n",
         "1–2: 2 invoices\r\n4: 1 invoice\r\nIn all: 3 invoices",
         "\r\n\r\nWrite their PDFs now, named as the print names them, into this folder?\r\n",
         "\r\n\r\nNo: you are asked again at the next start and when the Invoicing window "
         "opens."},
        {"DE",
         "Diese Rechnungen sind nummeriert und gespeichert, und ihre Sitzungen gelten als "
         "abgerechnet, aber ihre PDFs wurden nicht geschrieben (der Druck wurde unterbrochen "
         "oder eine Datei konnte nicht geschrieben werden):\r\n\r\n",
         "1–2: 2 Rechnungen\r\n4: 1 Rechnung\r\nInsgesamt: 3 Rechnungen",
         "\r\n\r\nDie PDFs dieser Rechnungen jetzt, benannt wie beim Drucken, in dieses "
         "Verzeichnis schreiben?\r\n",
         "\r\n\r\nNein: Sie werden beim nächsten Start und beim Öffnen des Fensters "
         "Rechnungsstellung wieder gefragt."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        UseLanguage(c.language, 0);
        ReopenInvoicing();
        const auto boxes = invoicingWindow.Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, QString::fromUtf8(c.before) + QString::fromUtf8(c.ranges) +
                                     QString::fromUtf8(c.after) + folder +
                                     QString::fromUtf8(c.end));
        EXPECT_EQ(boxes[0].icon, Platform::Icon::Warning);
        EXPECT_EQ(boxes[0].buttons, Platform::Buttons::YesNo);
        EXPECT_EQ(invoicingWindow.Text("ReprintNumber"), QStringLiteral("1"));
        EXPECT_EQ(TestSupport::RecordedUnwritten(), QStringLiteral("1,2,4"));
    }

    // Reprint writes the first (its number stands in the field) under a name of its own.
    for (const QString& name : blocked)
        ASSERT_TRUE(QDir(outputFolder).rmdir(name));
    invoicingWindow.Click("ReprintButton");
    EXPECT_TRUE(TestSupport::CheckedPdfText(Pdf(QStringLiteral("Rechnungskopie_1.PDF")))
                    .contains(QStringLiteral("Rechnungsnummer")));
    EXPECT_EQ(TestSupport::RecordedUnwritten(), QStringLiteral("2,4"));

    // Yes writes the others as the print names them, each billing its own amount.
    UseLanguage("EN", 0);
    desktop->answers.push_back(Platform::Answer::Yes);
    ReopenInvoicing();
    const auto boxes = invoicingWindow.Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    const QString ranges = QStringLiteral("2: 1 invoice\r\n4: 1 invoice\r\nIn all: 2 invoices");
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral(":\r\n\r\n") + ranges +
                                       QStringLiteral("\r\n\r\nWrite")))
        << boxes[0].text;
    EXPECT_EQ(boxes[1].text,
              QStringLiteral("The PDFs of these invoices were written into this folder:\r\n") +
                  folder + QStringLiteral("\r\n\r\n") + ranges);
    EXPECT_EQ(boxes[1].icon, Platform::Icon::Information);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (const int number : {2, 4}) {
        const QString text =
            TestSupport::CheckedPdfText(Pdf(QStringLiteral("Invoice_%1.PDF").arg(number)));
        const double fee = QueryTestValue(QStringLiteral("select FeeCents from InvoiceDetails "
                                                         "where InvoiceNumber = %1")
                                              .arg(number))
                               .toDouble() /
                           100;
        EXPECT_TRUE(text.contains(QStringLiteral("Invoice number"))) << text;
        EXPECT_TRUE(text.contains(english.toString(fee, 'f', 2))) << number << text;
    }
    EXPECT_FALSE(QFileInfo::exists(Pdf(QStringLiteral("Invoice_1.PDF"))));
    EXPECT_EQ(TestSupport::RecordedUnwritten(), QString());
    EXPECT_EQ(invoicingWindow.Text("ReprintNumber"), QString());

    // The window has no more to say.
    ReopenInvoicing();
    EXPECT_TRUE(invoicingWindow.BoxTexts().empty());
}

// A run killed between writing PDFs and taking them out of the record leaves them recorded. Of
// its first numbers only a whole PDF made since the run stored them counts as written, under
// the print's name in either language; a file cut short, or one from before the run (an older
// print, then a backup restored) does not, nor does any file of a number no known run wrote.
TEST_F(WindowsTest, OnlyAWholePdfMadeSinceItsRunCountsAsWritten)
{
    OpenAndPrepare();
    PrepareInvoices::CloseForm();
    invoicingWindow.Click("PrintButton");
    ASSERT_EQ(CountRows(QStringLiteral("InvoiceHeaders")), 3);
    ASSERT_EQ(TestSupport::RecordedUnwritten(), QString());
    const QByteArray whole = TestSupport::ReadBytes(Pdf(QStringLiteral("Invoice_1.PDF")));
    const QDateTime stored(QDate(2024, 3, 15), QTime(10, 0), Qt::UTC);
    const struct {
        const char* file;
        bool cut;
        int secondsAfterStored;
    } files[] = {
        {"Invoice_1.PDF", false, 60},  // written by the run
        {"Invoice_2.PDF", true, 60},   // cut short
        {"Rechnung_3.PDF", false, 60}, // written by the run in German
        {"Invoice_4.PDF", false, -3600},
        {"Invoice_6.PDF", false, 60}, // of a number of no known run
    };
    for (const auto& f : files) {
        const QString path = Pdf(QLatin1String(f.file));
        TestSupport::WriteBytes(path, f.cut ? whole.chopped(4) : whole);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(stored.addSecs(f.secondsAfterStored),
                                     QFileDevice::FileModificationTime));
    }
    QFile::remove(Pdf(QStringLiteral("Invoice_3.PDF")));
    ExecTestSQL(QStringLiteral("insert into Settings (KeyStr, ValueStr) values "
                               "('UnwrittenInvoiceNumbers', '6,@%1,1,2,3,4')")
                    .arg(stored.toMSecsSinceEpoch()));

    ReopenInvoicing();
    const auto boxes = invoicingWindow.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains(
        QStringLiteral(":\r\n\r\n2: 1 invoice\r\n4: 1 invoice\r\n6: 1 invoice\r\nIn all: 3 "
                       "invoices\r\n\r\n")))
        << boxes[0].text;
    EXPECT_EQ(invoicingWindow.Text("ReprintNumber"), QStringLiteral("2"));
    EXPECT_EQ(TestSupport::RecordedUnwritten(), QStringLiteral("2,4,6"));
}

// A tax rate the settings' table holds as no number is never taken for none: Print refuses in
// one box that names the setting and stores nothing, and so does Reprint of an invoice stored
// before invoices kept their rate; one stored with its rate is reprinted.
TEST_F(WindowsTest, ATaxRateTheSettingsCannotReadIsRefusedByName)
{
    OpenAndPrepare();
    PrepareInvoices::CloseForm();
    TestSupport::LoadSettingsWithRow(QStringLiteral("TaxRate"), QStringLiteral("25abc"));
    const QString refusal = QStringLiteral(
        "The tax rate on the Invoices tab of the Settings is no percentage: \"25abc\". A "
        "percentage from 0 to 100 is needed, such as 19 or 7.5 - please correct it there. "
        "Nothing was printed.");
    const QString before = Snapshot();
    invoicingWindow.ForgetBoxes();
    invoicingWindow.Click("PrintButton");
    ASSERT_EQ(invoicingWindow.BoxTexts(), std::vector<QString>{refusal});
    EXPECT_EQ(Snapshot(), before);
    EXPECT_FALSE(QFileInfo::exists(Pdf(QStringLiteral("Invoice_1.PDF"))));

    for (const int64_t number : {7, 8})
        TestSupport::Seed::Invoice(number, anna)
            .Currency(currency)
            .Detail(0, QStringLiteral("2024-01-05"), therapy, QStringLiteral("Individual therapy"),
                    60, 10000)
            .Add();
    ExecTestSQL(QStringLiteral(
        "update InvoiceHeaders set Taxable = 1, TaxRate = 1900, TaxName = 'HST' where "
        "InvoiceNumber = 8"));
    invoicingWindow.ForgetBoxes();
    invoicingWindow.SetText("ReprintNumber", QStringLiteral("7"));
    invoicingWindow.Click("ReprintButton");
    EXPECT_EQ(invoicingWindow.BoxTexts(), std::vector<QString>{refusal});
    EXPECT_FALSE(QFileInfo::exists(Pdf(QStringLiteral("InvoiceReprint_7.PDF"))));

    invoicingWindow.ForgetBoxes();
    invoicingWindow.SetText("ReprintNumber", QStringLiteral("8"));
    invoicingWindow.Click("ReprintButton");
    EXPECT_EQ(invoicingWindow.BoxTexts(),
              std::vector<QString>{QStringLiteral("The requested invoice has been reprinted.")});
    EXPECT_TRUE(TestSupport::CheckedPdfText(Pdf(QStringLiteral("InvoiceReprint_8.PDF")))
                    .contains(QStringLiteral("19.00%")));
}

// A full disk stops the print with one box that tells it as what happened, without the
// statements; nothing is stored, and the prepared invoices print once there is room.
TEST_F(WindowsTest, AFullDiskStopsThePrintWithOneBoxThatSaysSo)
{
    OpenAndPrepare();
    PrepareInvoices::CloseForm();
    const QString before = Snapshot();
    invoicingWindow.ForgetBoxes();
    {
        const TestSupport::FullDatabaseDisk full;
        invoicingWindow.Click("PrintButton");
    }
    const std::vector<QString> boxes = invoicingWindow.BoxTexts();
    ASSERT_EQ(boxes.size(), 1u)
        << QStringList(boxes.begin(), boxes.end()).join(QStringLiteral("\n---\n")).toStdString();
    EXPECT_TRUE(boxes[0].startsWith(Languages::Language("DBLib", "ReasonFull") +
                                    QStringLiteral("\r\n\r\n") +
                                    Languages::Language("Shared", "DBInsertFailed")))
        << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("database or disk is full")));
    EXPECT_FALSE(boxes[0].contains(QStringLiteral("insert into"), Qt::CaseInsensitive));
    EXPECT_EQ(Snapshot(), before);

    invoicingWindow.ForgetBoxes();
    invoicingWindow.Click("PrintButton");
    EXPECT_EQ(CountRows(QStringLiteral("InvoiceHeaders")), 3);
    EXPECT_TRUE(TestSupport::CheckedPdfText(Pdf(QStringLiteral("Invoice_1.PDF")))
                    .contains(QStringLiteral("Invoice number")));
}

} // namespace
} // namespace InvoicingTests
