// The table of windows: each window once, its texts and help pages there, and the main window's
// menu bar built from it in both languages.
#include "mainwin_fixture.h"

#include "forms/window_entry_points.h"
#include "foundation/languages.h"
#include "foundation/ui/windows.h"
#include "main/form_main_controls.h"
#include "main/window_table.h"
#include "resources/texts.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <set>

namespace MainWindowTesting {
namespace {

// The (group, key) pairs of a built-in table, upper-cased as the lookup compares them.
std::set<std::pair<QString, QString>> Keys(const TextPair* table)
{
    std::set<std::pair<QString, QString>> keys;
    // Group holds the current group name, upper-cased; pairs before the first "_GROUP_" row would
    // fall under an empty group.
    QString group;
    // The walk stops at the row whose first text is "_END_", and that row itself adds no pair.
    for (const TextPair* p = table; QString(p->first) != "_END_"; ++p) {
        if (QString(p->first) == "_GROUP_") {
            group = QString(p->second).toUpper();
            // A group row also adds the pair (group, empty key), so has(module, "") asks only
            // whether the group exists. For example, the rows ("_GROUP_", "Settings") and ("Save",
            // …) give ("SETTINGS", "") and ("SETTINGS", "SAVE").
            keys.emplace(group, QString());
        } else {
            keys.emplace(group, QString(p->first).toUpper());
        }
    }
    return keys;
}

// Gives the object name of the main window's QMenu for a menu, which the menu bar test finds it
// by; None gives the empty string.
const char* MenuName(Windows::Menu menu)
{
    switch (menu) {
    case Windows::Menu::Maintain:
        return "MaintainMenu";
    case Windows::Menu::Reports:
        return "ReportsMenu";
    case Windows::Menu::Misc:
        return "MiscMenu";
    case Windows::Menu::Languages:
        return "LanguagesMenu";
    case Windows::Menu::Help:
        return "HelpMenu";
    case Windows::Menu::None:
        break;
    }
    return "";
}

TEST(TableOfWindows, HoldsEachWindowOnceWithItsTextsAndHelpPages)
{
    // Collects every row's number in the loop below, so a number met twice fails its insert.
    std::set<int> numbers;
    // Both built-in tables are checked, so a window whose text is missing in either language
    // fails.
    for (const auto* table : {TextsEN, TextsDE}) {
        const auto keys = Keys(table);
        const auto has = [&keys](const char* group, const char* key) {
            return keys.count({QString(group).toUpper(), QString(key).toUpper()}) > 0;
        };
        for (const Windows::Row& row : WindowTable::All()) {
            SCOPED_TRACE(row.number);
            // Every row's module must name a text group, even a row without a menu item.
            EXPECT_TRUE(has(row.module, "")) << row.module << " is no text group";
            // Only a row with a menu place must have an opener and a caption.
            if (row.menu.menu == Windows::Menu::None)
                continue;
            EXPECT_NE(row.open, nullptr);
            EXPECT_TRUE(has(row.caption.group, row.caption.key)) << row.caption.key;
            // The patients' key is optional; when a row has one, it must be in the caption's group
            // too.
            if (row.caption.patientKey) {
                EXPECT_TRUE(has(row.caption.group, row.caption.patientKey));
            }
        }
    }
    for (const Windows::Row& row : WindowTable::All()) {
        EXPECT_TRUE(numbers.insert(row.number).second) << row.number << " is in the table twice";
        // Find must give back the table's own row, compared by address.
        EXPECT_EQ(WindowTable::Find(row.number), &row);
        // A row with a help topic needs its page in both help folders under the source folder, as
        // help/EN/<topic>.html and help/DE/<topic>.html.
        if (row.HelpTopic().isEmpty())
            continue;
        for (const char* language : {"EN", "DE"})
            EXPECT_TRUE(QFileInfo::exists(QStringLiteral(TANDREVO_SOURCE_DIR "/help/%1/%2.html")
                                              .arg(QLatin1String(language), row.HelpTopic())))
                << language << "/" << row.HelpTopic();
    }
    // Every place of a menu holds one item.
    std::set<std::pair<Windows::Menu, int>> places;
    for (const Windows::Row& row : WindowTable::All()) {
        if (row.menu.menu != Windows::Menu::None) {
            // A menu together with a place may be taken by one row only.
            EXPECT_TRUE(places.insert({row.menu.menu, row.menu.place}).second) << row.number;
        }
    }
    // A number held by no row gives a null row, and opening it reports false.
    EXPECT_EQ(WindowTable::Find(-1), nullptr);
    EXPECT_FALSE(WindowTable::Open(-1));
}

// A record window's test finds the window through the table by its module, so a window that
// keeps its number in its own file needs no header for its test.
TEST(TableOfWindows, GivesEachRecordWindowByItsModule)
{
    // Counts the rows checked, so the test fails when FormsRows holds no row with an opener.
    int found = 0;
    for (const Windows::Row& row : WindowTable::FormsRows()) {
        if (!row.open)
            continue;
        const Windows::Row* byModule = WindowTable::FormsRowOf(row.module);
        ASSERT_NE(byModule, nullptr) << row.module;
        EXPECT_EQ(byModule->number, row.number) << row.module;
        EXPECT_TRUE(byModule->open) << row.module;
        ++found;
    }
    EXPECT_GT(found, 0);
    // The mail window shares the clients' module but is not the clients window.
    EXPECT_EQ(WindowTable::FormsRowOf("Clients")->number, Windows::Clients);
    // An unknown module and the empty one both give no row.
    EXPECT_EQ(WindowTable::FormsRowOf("NoSuchModule"), nullptr);
    EXPECT_EQ(WindowTable::FormsRowOf(""), nullptr);
}

// Runs each menu bar test once for each language of the parameter.
class MenuBar : public MainWindowTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The language is set and loaded before the main window opens, so its menus are built in
        // that language.
        settings.Language = QLatin1String(GetParam());
        Languages::LoadLanguage();
        OpenMainWindow();
    }
    // The expected caption: the key when clients are named or the row has no patients' key,
    // otherwise the patients' key.
    static QString Text(const Windows::TextKey& text, bool clients)
    {
        return Languages::Language(text.group,
                                   clients || !text.patientKey ? text.key : text.patientKey);
    }
};

TEST_P(MenuBar, OffersEveryWindowOfTheTableInItsPlaceWithItsText)
{
    for (const Windows::Row& row : WindowTable::All()) {
        if (row.menu.menu == Windows::Menu::None)
            continue;
        SCOPED_TRACE(row.number);
        auto* menu = Find<QMenu>(MenuName(row.menu.menu));
        QAction* action = Main::Ui().menuItems.at(row.number);
        ASSERT_TRUE(menu->actions().contains(action));
        EXPECT_EQ(action->text(), Text(row.caption, true));
        // A row with picture 0 gets an item without an icon; any other picture gives one.
        EXPECT_EQ(action->icon().isNull(), row.picture == 0);
        // The items above it in its menu stand at smaller places.
        const QList<QAction*> items = menu->actions();
        // Every row of the same menu at a smaller place must stand above this item.
        const qsizetype at = items.indexOf(action);
        for (const Windows::Row& other : WindowTable::All())
            if (other.menu.menu == row.menu.menu && other.menu.place < row.menu.place) {
                EXPECT_LT(items.indexOf(Main::Ui().menuItems.at(other.number)), at) << other.number;
            }
        // Separated holds exactly when the item just above is a separator, so the menu's first
        // item never counts as separated.
        EXPECT_EQ(at > 0 && items[at - 1]->isSeparator(), row.menu.separated);
    }
    // Where the practice speaks of patients.
    settings.UseClientNaming = 0;
    // Relabels the existing items, so each caption must now use the patients' key where the row
    // has one.
    Main::SetWindowTexts();
    for (const Windows::Row& row : WindowTable::All())
        if (row.menu.menu != Windows::Menu::None) {
            EXPECT_EQ(Main::Ui().menuItems.at(row.number)->text(), Text(row.caption, false))
                << row.number;
        }
}

TEST_P(MenuBar, EachItemOpensItsWindowAsTheTableDoesByNumber)
{
    // The first pass triggers menu items, the second opens by number; rows without a menu item are
    // opened only in the second pass.
    for (bool byNumber : {false, true})
        for (const Windows::Row& row : WindowTable::All()) {
            if (!row.open || (!byNumber && row.menu.menu == Windows::Menu::None))
                continue;
            SCOPED_TRACE(testing::Message() << row.number << (byNumber ? " by number" : ""));
            if (byNumber)
                EXPECT_TRUE(WindowTable::Open(row.number));
            else
                Main::Ui().menuItems.at(row.number)->trigger();
            // Lets queued work of the opening run before the window is looked up.
            QCoreApplication::processEvents();
            // The QPointer turns null if the window deleted itself on closing, and the delete of a
            // null pointer that follows does nothing.
            QPointer<QWidget> window = Windows::Find(row.number);
            ASSERT_NE(window, nullptr);
            window->close();
            delete window.data();
            // Delivers the events of the closing before the next window opens.
            QCoreApplication::processEvents();
        }
    // No opening may have shown a box.
    EXPECT_TRUE(desktop->boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Languages, MenuBar, ::testing::Values("EN", "DE"));

} // namespace
} // namespace MainWindowTesting
