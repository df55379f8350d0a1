// The pattern's widgets with a window that keeps its records in memory.

#include "forms/record_form_window.h"
#include "foundation/images.h"
#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/ui/field_tidying.h"
#include "foundation/ui/window_frame.h"
#include "foundation/ui/windows.h"
#include "support/fixtures.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// A record small enough to hold in memory: an ID for CurrentRecordID and a name for the one field.
struct Item {
    int64_t ID = 0;
    QString Name;
};

// Each database hook is answered from memory. Loading copies stored_ into list; saving changes
// only list; deleting stores nothing. This lets the tests exercise the frame, the pictures and the
// navigation.
class MemoryWindow final : public RecordForm::Window {
public:
    explicit MemoryWindow(std::vector<Item> stored)
        : Window(list, Windows::Providers, QStringLiteral("Providers"), 800, 600, true),
          stored_(std::move(stored))
    {
        name = AddLineEdit("NameField", 165, 100, 180, 25);
        SetFirstField(name);
        // The ID header comes from the texts and Name's header is literal. The second column takes
        // width -1.
        SetListColumns({{Languages::Language("Shared", "ID"), 60}, {QStringLiteral("Name"), -1}});
        // The list view reads rows on demand: the count from list, column 0 as the ID in text and
        // any other column as the name.
        SetListSource([this] { return list.Count(); },
                      [this](int row, int column) {
                          const Item& item = list.At(row);
                          return column == 0 ? QString::number(item.ID) : item.Name;
                      });
    }

    RecordForm::RecordList<Item> list;
    QLineEdit* name = nullptr;

protected:
    int64_t CurrentRecordID() const override
    {
        // -1 stands for "no current record", for example when Open was given no items.
        return list.CurrentRecord() ? list.CurrentRecord()->ID : -1;
    }
    int LoadRecords() override
    {
        // Each load starts again from stored_, so inserts and edits made in list are lost on the
        // next load.
        list.Clear();
        for (const Item& item : stored_)
            list.Append(item);
        return list.Count();
    }
    void FillListView() override { RefreshList(); }
    void DisplayRecord() override
    {
        const Item* item = list.CurrentRecord();
        name->setText(item ? item->Name : QString());
    }
    void ClearForm() override { name->clear(); }
    // A name of spaces alone is refused, as is an empty one.
    bool ValidData() override { return !name->text().trimmed().isEmpty(); }
    bool InsertRecord() override
    {
        // The new ID is the count plus 10; with three items in the list the new one gets 13. It
        // goes after the current record.
        list.InsertAfterCurrent({list.Count() + 10, name->text().trimmed()});
        FinishInsert();
        return true;
    }
    bool UpdateRecord() override
    {
        list.CurrentRecord()->Name = name->text().trimmed();
        FinishUpdate();
        return true;
    }
    // Deleting always succeeds, because there is no store to remove from.
    bool DeleteFromDatabase() override { return true; }

private:
    std::vector<Item> stored_;
};

class RecordWindowTest : public TestSupport::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        Images::Load();
    }
    void TearDown() override
    {
        // Deleting the window must leave no window counted as open; otherwise a window from one
        // test would carry over into the next.
        delete window;
        EXPECT_EQ(Windows::OpenCount(), 0);
        ProgramTest::TearDown();
    }
    MemoryWindow* Open(std::vector<Item> items)
    {
        // The window is shown before LoadAndShow, so the geometry that the tests read belongs to a
        // visible window.
        window = new MemoryWindow(std::move(items));
        window->show();
        window->LoadAndShow();
        return window;
    }
    template <class T> T* Control(const char* name)
    {
        // The driver is attached on every lookup, so it always searches the current window.
        driver.Attach(window);
        return driver.Find<T>(QLatin1String(name));
    }
    TestSupport::WindowDriver driver{desktop};
    MemoryWindow* window = nullptr;
};

// A label and an icon keep their picture premultiplied. Turning that back into plain ARGB divides
// by alpha, which some processors round differently: the picture is compared as it is shown, with
// the stored one taking the same road to the screen.
bool SameImage(const QPixmap& shown, int picture)
{
    // Both sides are turned into premultiplied ARGB, which is the form the shown picture already
    // holds.
    return shown.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied) ==
           Images::Pixmap(picture).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The picture with one fully opaque pixel one step bluer (or less blue), so the change is not
// lost to premultiplying.
QPixmap OnePixelChanged(int picture)
{
    QImage changed = Images::Get(picture).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < changed.height(); ++y) {
        for (int x = 0; x < changed.width(); ++x) {
            const QRgb pixel = changed.pixel(x, y);
            if (qAlpha(pixel) != 255)
                continue;
            // Blue at 255 has no step up, so it steps down to 254.
            const int blue = qBlue(pixel) == 255 ? 254 : qBlue(pixel) + 1;
            changed.setPixel(x, y, qRgba(qRed(pixel), qGreen(pixel), blue, 255));
            return QPixmap::fromImage(changed);
        }
    }
    // An empty pixmap means no pixel was fully opaque; the test asserts that this does not happen
    // for the pictures it uses.
    return {};
}

} // namespace

TEST_F(RecordWindowTest, FrameGeometryFollowsTheWindowSize)
{
    Open({{1, QStringLiteral("one")}});
    const int statusHeight = Control<QStatusBar>("StatusBar")->height();
    EXPECT_EQ(Control<QStatusBar>("StatusBar")->geometry().bottom(), 599);
    // The button bar is 35 high and sits directly above the status bar at the bottom of the
    // 600-pixel window.
    EXPECT_EQ(Control<QWidget>("ButtonBar")->geometry(),
              QRect(0, 600 - statusHeight - 35, 800, 35));
    // The panel starts at y 10 and leaves 70 pixels for that offset, the button bar and the status
    // bar.
    EXPECT_EQ(Control<QTabWidget>("Panel")->geometry(), QRect(0, 10, 800, 600 - 70));
    EXPECT_EQ(Control<QPushButton>("HelpButton")->geometry(), QRect(650, 5, 60, 25));
    // Save sits 90 from the right edge (800 - 90 = 710), and Help is 60 to its left at 650.
    EXPECT_EQ(Control<QPushButton>("SaveButton")->geometry(), QRect(710, 5, 80, 25));
    EXPECT_EQ(Control<QPushButton>("DeleteButton")->geometry(), QRect(260, 5, 80, 25));
    EXPECT_EQ(Control<QLabel>("StatusField1")->width(), 300);

    QWidget* page = Control<QWidget>("FormPage");
    const int iw = page->width();
    const int ih = page->height();
    EXPECT_EQ(Control<QWidget>("FormFrame")->geometry(), QRect(10, 10, iw - 20, ih - 20));
    EXPECT_EQ(Control<QLabel>("ModeImage")->geometry(), QRect(iw - 68, 5, 48, 48));

    // The audit grid is on the third tab and is measured only after that tab is shown.
    Control<QTabWidget>("Panel")->setCurrentIndex(2);
    auto* grid = Control<QTreeWidget>("AuditGrid");
    QWidget* history = Control<QWidget>("HistoryFrame");
    EXPECT_EQ(history->geometry(), QRect(10, 270, iw - 20, ih - 280));
    // Columns 0 to 3 take 450 (70 + 150 + 110 + 120). Column 4 gets half of what is left after
    // that and a 4-pixel margin.
    const int rest = (grid->width() - 4 - 70 - 150 - 110 - 120) / 2;
    EXPECT_EQ(grid->columnWidth(0), 70);
    EXPECT_EQ(grid->columnWidth(4), rest);
    EXPECT_EQ(grid->headerItem()->text(1), Languages::Language("Shared", "Timestamp") + " *");
}

TEST_F(RecordWindowTest, ModePictureAndNavigationPicturesFollowTheMode)
{
    // The picture must load; if it did not, the comparisons below could match two empty images.
    ASSERT_FALSE(Images::Get(110).isNull());
    Open({{1, QStringLiteral("one")}, {2, QStringLiteral("two")}});
    auto* modeImage = Control<QLabel>("ModeImage");
    // While browsing, the mode shows picture 110 and the form is disabled. Edit switches to 109,
    // enables the form and greys First with picture 105; Cancel restores 101 and 110.
    EXPECT_TRUE(SameImage(modeImage->pixmap(), 110));
    EXPECT_FALSE(Control<QWidget>("FormContainer")->isEnabled());

    QTest::mouseClick(Control<QPushButton>("EditButton"), Qt::LeftButton);
    EXPECT_TRUE(SameImage(modeImage->pixmap(), 109));
    EXPECT_TRUE(Control<QWidget>("FormContainer")->isEnabled());
    auto* first = Control<QToolButton>("FirstButton");
    EXPECT_FALSE(first->isEnabled());
    EXPECT_TRUE(SameImage(first->icon().pixmap(Images::Get(105).size()), 105));

    QTest::mouseClick(Control<QPushButton>("CancelButton"), Qt::LeftButton);
    EXPECT_TRUE(first->isEnabled());
    EXPECT_TRUE(SameImage(first->icon().pixmap(Images::Get(101).size()), 101));
    EXPECT_TRUE(SameImage(modeImage->pixmap(), 110));
}

TEST_F(RecordWindowTest, PictureComparisonTellsEveryPictureAndOnePixelApart)
{
    for (int shown = Images::First; shown <= Images::Last; ++shown) {
        for (int other = Images::First; other <= Images::Last; ++other) {
            // Pictures whose images are equal count as the same, so the comparison is checked
            // against the images' own equality rather than against their numbers.
            const bool same = Images::Get(shown) == Images::Get(other);
            EXPECT_EQ(SameImage(Images::Pixmap(shown), other), same) << shown << " " << other;
        }
    }
    for (int picture : {101, 105, 109, 110}) {
        const QPixmap changed = OnePixelChanged(picture);
        ASSERT_FALSE(changed.isNull()) << picture;
        EXPECT_FALSE(SameImage(changed, picture)) << picture;
    }
}

TEST_F(RecordWindowTest, ListRowsAlternateAndFollowTheRecords)
{
    Open({{1, QStringLiteral("one")}, {2, QStringLiteral("two")}, {3, QStringLiteral("three")}});
    const QAbstractItemModel* rows = Control<QTreeView>("ListView")->model();
    ASSERT_EQ(rows->rowCount(), 3);
    auto colour = [rows](int row) {
        return rows->index(row, 1).data(Qt::BackgroundRole).value<QBrush>().color();
    };
    // Rows alternate between light blue and white, starting with blue.
    EXPECT_EQ(colour(0), QColor(0xE6, 0xF0, 0xFA));
    EXPECT_EQ(colour(1), QColor(Qt::white));
    EXPECT_EQ(driver.Column(1), QStringList({"one", "two", "three"}));
    EXPECT_EQ(Control<QLineEdit>("RecordCountField")->text(), QStringLiteral("3"));
    EXPECT_EQ(window->name->text(), QStringLiteral("one"));

    QTest::mouseClick(Control<QToolButton>("LastButton"), Qt::LeftButton);
    EXPECT_EQ(window->name->text(), QStringLiteral("three"));
    // Next on the last record stays on it.
    QTest::mouseClick(Control<QToolButton>("NextButton"), Qt::LeftButton);
    EXPECT_EQ(window->name->text(), QStringLiteral("three"));
}

TEST_F(RecordWindowTest, TheOpenCountCountsTheWindowOnce)
{
    Open({});
    EXPECT_EQ(Windows::OpenCount(), 1);
    EXPECT_TRUE(Windows::BringToFront(Windows::Providers));
    EXPECT_EQ(Windows::OpenCount(), 1);
    window->close();
    EXPECT_EQ(Windows::OpenCount(), 0);
    EXPECT_FALSE(Windows::BringToFront(Windows::Providers));
    // Close only schedules the deletion. Flushing it and clearing the pointer keeps TearDown from
    // deleting the window a second time.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window = nullptr;
    EXPECT_EQ(Windows::OpenCount(), 0);
}

TEST_F(RecordWindowTest, LeavingAFieldTidiesItOnlyWhileTheSettingIsOn)
{
    Open({{1, QStringLiteral("one")}});
    auto* address = new QLineEdit(window->FormFrame());
    auto* phone = new QLineEdit(window->FormFrame());
    Lib::BindPropercase(address);
    Lib::BindPhoneFormat(phone);
    auto leave = [](QLineEdit* field) {
        QFocusEvent event(QEvent::FocusOut);
        QApplication::sendEvent(field, &event);
    };

    address->setText(QStringLiteral("main street"));
    phone->setText(QStringLiteral("5551234567"));
    leave(address);
    leave(phone);
    // With the settings as the fixture leaves them, leaving a field changes nothing.
    EXPECT_EQ(address->text(), QStringLiteral("main street"));
    EXPECT_EQ(phone->text(), QStringLiteral("5551234567"));

    settings.PropercaseStrings = 1;
    settings.FormatPhoneNumbers = 1;
    leave(address);
    leave(phone);
    EXPECT_EQ(address->text(), Lib::ProperCase(QStringLiteral("main street")));
    // This guards against ProperCase leaving this text as it was, which would make the line above
    // pass without any tidying.
    EXPECT_NE(address->text(), QStringLiteral("main street"));
    EXPECT_EQ(phone->text(), Lib::FormatPhoneNumber(QStringLiteral("5551234567")));
}

TEST_F(RecordWindowTest, AResizableWindowsFrameFollowsItsSize)
{
    Open({{1, QStringLiteral("one")}});
    // AllowResize comes first, so the resize to 1000 by 700 can take effect.
    window->AllowResize(600, 400);
    window->resize(1000, 700);
    QApplication::processEvents();
    EXPECT_EQ(Control<QStatusBar>("StatusBar")->geometry().bottom(), 699);
    EXPECT_EQ(Control<QTabWidget>("Panel")->geometry(), QRect(0, 10, 1000, 700 - 70));
    // The same right-edge rule applies at the new width: Save at 1000 - 90 = 910 and Help at 850.
    EXPECT_EQ(Control<QPushButton>("SaveButton")->geometry(), QRect(910, 5, 80, 25));
    EXPECT_EQ(Control<QPushButton>("HelpButton")->x(), 850);
    QWidget* page = Control<QWidget>("FormPage");
    EXPECT_EQ(Control<QWidget>("FormFrame")->width(), page->width() - 20);
}
