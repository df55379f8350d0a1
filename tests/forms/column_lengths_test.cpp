// A text whose column the schema takes only at some length (a lookup's description of at least 3
// characters, a province of exactly 2) is refused by its window before anything is written: one
// box names the field and what it needs, in English and in German, without the engine's words;
// nothing is stored, the entry stays as typed and the keyboard in it, so what is typed next
// completes it and the save goes through. (The providers' province is checked with their
// mandatory fields, in their one box: see the providers window's tests.)

#include "forms/form_clients.h"
#include "forms/form_lookups.h"
#include "foundation/languages.h"
#include "foundation/ui/windows.h"
#include "support/database.h"
#include "support/record_window_test.h"
#include "support/seed.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace TestSupport;

QString Text(const char* group, const char* key)
{
    return Languages::Language(group, key);
}

int64_t TypeId(const char* code, const QString& language)
{
    return QueryTestValue(QStringLiteral("select ID from LookupTypes where LookupType = ? and "
                                         "Language = ?"),
                          {DBLib::Value::Text(QLatin1String(code)), DBLib::Value::Text(language)})
        .toLongLong();
}

// The entries of a new record that pass, but the one of the case.
void FillClient(WindowDriver& driver)
{
    driver.Type("FirstNameField", QStringLiteral("Anna"));
    driver.Type("LastNameField", QStringLiteral("Berg"));
    driver.Type("Address1Field", QStringLiteral("Elm Road 2"));
    driver.Type("CityField", QStringLiteral("Springfield"));
    driver.Type("PostalCodeField", QStringLiteral("A1B 2C3"));
    driver.Type("BirthDateField", QStringLiteral("1980-05-06"));
    for (const char* combo : {"CountryCombo", "GenderCombo", "SalutationCombo"})
        driver.Find<QComboBox>(combo)->setCurrentIndex(0);
}

struct Case {
    const char* name;
    void (*open)();
    int number;
    const char* table;
    const char* type; // a lookup's type code; none for the other windows
    bool edit;        // the window's first record edited, else a new one
    const char* field;
    QString typed;     // refused
    QString refusalEN; // the field and what it needs
    QString refusalDE;
    QString next; // typed next where the keyboard is ('\b' a Backspace)
    QString stored;
};

// Key presses of the text on the control that has the keyboard.
void TypeWhereTheKeyboardIs(const QString& text)
{
    for (const QChar c : text) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        if (c == QLatin1Char('\b'))
            QTest::keyClick(focus, Qt::Key_Backspace);
        else
            WindowDriver::TypeKeys(focus, QString(c));
    }
}

class ColumnLengthsTest : public RecordWindowTest {
protected:
    void SetUp() override
    {
        RecordWindowTest::SetUp();
        settings.UseClientNaming = 1;
        desktop->clock = QDateTime(QDate(2026, 6, 15), QTime(10, 0));
        for (const char* language : {"EN", "DE"}) {
            Seed::Lookup("COU", "Canada").Language(language).Add();
            Seed::Lookup("GEN", "female").Language(language).Add();
            Seed::Lookup("SAL", "Mrs.").Language(language).Add();
            Seed::Lookup("CUR", "EUR").Language(language).Add();
        }
    }

    // The rows of the case's table whose column holds the text.
    static QString Count(const Case& c, const QString& text)
    {
        const QString column = QString::fromLatin1(c.field).remove(QStringLiteral("Field"));
        return QueryTestValue(
            QStringLiteral("select count(*) from %1 where %2 = ?").arg(c.table, column),
            {DBLib::Value::Text(text)});
    }
};

TEST_F(ColumnLengthsTest, AWindowRefusesALengthItsColumnDoesNotTakeInWords)
{
    const Case cases[] = {
        {"new lookup", Lookups::OpenForm_Lookups, Windows::Lookups, "Lookups", "SAL", false,
         "DescriptionField", "Ms", "Description: at least 3 characters",
         "Beschreibung: mindestens 3 Zeichen", ".", "Ms."},
        {"new lookup, blanks around", Lookups::OpenForm_Lookups, Windows::Lookups, "Lookups", "SAL",
         false, "DescriptionField", " Dr ", "Description: at least 3 characters",
         "Beschreibung: mindestens 3 Zeichen", "\b.", "Dr."},
        {"new currency", Lookups::OpenForm_Lookups, Windows::Lookups, "Lookups", "CUR", false,
         "DescriptionField", QStringLiteral("€"), "Description: at least 3 characters",
         "Beschreibung: mindestens 3 Zeichen", " (Euro)", QStringLiteral("€ (Euro)")},
        {"edited lookup", Lookups::OpenForm_Lookups, Windows::Lookups, "Lookups", nullptr, true,
         "DescriptionField", "CA", "Description: at least 3 characters",
         "Beschreibung: mindestens 3 Zeichen", "N", "CAN"},
        {"client's province too short", Clients::OpenForm_Clients, Windows::Clients, "Clients",
         nullptr, false, "ProvinceField", "b", "Prov./State: exactly 2 characters",
         "Bundesland: genau 2 Zeichen", "y", "BY"},
        {"client's province too long", Clients::OpenForm_Clients, Windows::Clients, "Clients",
         nullptr, false, "ProvinceField", "ONT", "Prov./State: exactly 2 characters",
         "Bundesland: genau 2 Zeichen", "\b", "ON"},
    };
    for (const char* language : {"EN", "DE"}) {
        settings.Language = QLatin1String(language);
        ASSERT_TRUE(Languages::LoadLanguage());
        const bool german = settings.Language == QLatin1String("DE");
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + language);
            ExecTestSQL(QStringLiteral("delete from Clients"));
            OpenWindow(c.open, c.number);
            QApplication::setActiveWindow(driver.Window());
            if (c.edit) {
                driver.Click("EditButton");
            } else {
                driver.Click("NewButton");
                if (c.type)
                    driver.Select("TypeCombo", TypeId(c.type, settings.Language));
                if (c.number == Windows::Clients)
                    FillClient(driver);
            }
            const QString before = c.edit ? driver.Text(QLatin1String(c.field)) : QString();
            const QString beforeRows = Count(c, before);
            const int storedRows = Count(c, c.stored).toInt();
            const QString rows = QueryTestValue(
                QStringLiteral("select count(*) from %1").arg(QLatin1String(c.table)));
            driver.Find<QWidget>(QLatin1String(c.field))->setFocus();
            driver.Type(QLatin1String(c.field), QString());
            WindowDriver::TypeKeys(driver.Find<QWidget>(QLatin1String(c.field)), c.typed);
            driver.ForgetBoxes();
            driver.Click("SaveButton");

            const auto boxes = driver.Boxes();
            ASSERT_FALSE(boxes.empty());
            EXPECT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].title, Text("Shared", "InvalidData"));
            EXPECT_EQ(boxes[0].text, Text("Shared", "InvalidEntry") + "\n\n - " +
                                         (german ? c.refusalDE : c.refusalEN) + "\n" +
                                         Text("Shared", "CorrectEntries"));
            EXPECT_EQ(driver.Status(0), " " + Text("Shared", "DataNotSaved"));
            // Nothing written, and the entry as typed.
            EXPECT_EQ(QueryTestValue(
                          QStringLiteral("select count(*) from %1").arg(QLatin1String(c.table))),
                      rows);
            EXPECT_EQ(Count(c, before), beforeRows);
            EXPECT_EQ(driver.Text(QLatin1String(c.field)),
                      c.number == Windows::Lookups ? c.typed : c.typed.toUpper());
            EXPECT_EQ(QApplication::focusWidget(), driver.Find<QWidget>(QLatin1String(c.field)));

            TypeWhereTheKeyboardIs(c.next);
            driver.Click("SaveButton");
            EXPECT_EQ(driver.Boxes().size(), 1u) << driver.Boxes().back().text.toStdString();
            EXPECT_EQ(Count(c, c.stored).toInt(), storedRows + 1);
            driver.Close();
        }
    }
}

} // namespace
