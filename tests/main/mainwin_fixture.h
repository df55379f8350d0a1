#pragma once

// The main window on a real test database, opened as the start-up opens it.

#include "support/database.h"
#include "support/seed.h"
#include "support/window_driver.h"

#include "foundation/crypto.h"
#include "foundation/images.h"
#include "foundation/ui/eventloop.h"
#include "foundation/ui/windows.h"
#include "foundation/upward_calls.h"
#include "main/event_routes.h"
#include "main/form_main.h"
#include "main/form_main_controls.h"
#include "main/form_main_startup.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include <utility>
#include <vector>

namespace MainWindowTesting {

namespace Seed = TestSupport::Seed;

class MainWindowTest : public TestSupport::DatabaseTest {
protected:
    void SetUp() override
    {
        TestSupport::DatabaseTest::SetUp();
        EventLoop::SetRoutes(Main::EventRoutes());
        // As the wiring has it: a write that met a replaced file has the windows read it again.
        Upward::InstallFileReplaced([] { EventLoop::Post(EventLoop::EventSessionsChanged); });
        Images::Load();
        settings.UseClientNaming = 1;
        settings.DefaultDuration = 60;
    }
    void TearDown() override
    {
        if (QMainWindow* window = Main::Ui().window)
            delete window;
        CloseOpenedWindows();        // the pickers and windows the test opened from the main window
        Main::TherapistList.clear(); // goes with the main window, as at closing
        Upward::InstallFileReplaced({});
        TestSupport::DatabaseTest::TearDown();
    }

    // Prints into a fresh folder of its own (named after the test, numbered), on 10 May 2024.
    QString PrintIntoAFreshFolder(const QString& name)
    {
        desktop->clock = QDateTime(QDate(2024, 5, 10), QTime(9, 0));
        static int counter = 0;
        const QString folder = TestSupport::MakeFolder(name + QString::number(++counter));
        settings.PDFOutputPath = folder + QLatin1Char('/');
        return folder;
    }

    static QString Quote(const QString& text)
    {
        QString quoted = text;
        return QLatin1Char('\'') + quoted.replace(QLatin1Char('\''), QStringLiteral("''")) +
               QLatin1Char('\'');
    }
    static int64_t LastID(const char* table) { return TestSupport::LastID(QLatin1String(table)); }

    // What the start-up does after the login: build, load, show, browse mode.
    void OpenMainWindow(const Master::ProgramOptions& options = {})
    {
        Main::BuildWindow(0, 0, 1200, 820, options);
        Main::LoadSessionTypeCombo();
        Main::ShowLoadedSessions(Main::LoadRecords());
        Main::SetMode(Main::BrowseMode);
    }

    template <typename T> T* Find(const char* name)
    {
        driver.Attach(Main::Ui().window);
        return driver.Find<T>(QLatin1StringView(name));
    }
    bool Enabled(const char* name) { return Find<QWidget>(name)->isEnabled(); }

    TestSupport::WindowDriver driver{desktop};
    // A driver for a window the main window opens (a picker, a notice).
    TestSupport::WindowDriver picker{desktop};

    // Delivers the posted notifications.
    static void Process() { QCoreApplication::processEvents(); }

    static std::vector<QStringList> Rows(QTreeWidget* grid)
    {
        std::vector<QStringList> rows;
        for (int i = 0; i < grid->topLevelItemCount(); ++i) {
            QStringList texts;
            for (int c = 0; c < grid->columnCount(); ++c)
                texts << grid->topLevelItem(i)->text(c);
            rows.push_back(texts);
        }
        return rows;
    }
    // Archives from the main window's menu into a folder of the test, as "Old.PDF", answering
    // Yes to the question; `window` is left attached to the archiving window.
    void ArchiveFromTheMenu(TestSupport::WindowDriver& window)
    {
        Main::Ui().menuItems.at(Windows::Archiving)->trigger();
        ASSERT_NE(window.AttachWindow(Windows::Archiving), nullptr);
        desktop->fileAnswers.push_back(TestSupport::MakeFolder("archive") + "/");
        window.Click("FolderButton");
        window.Type("FileField", "Old.PDF");
        window.Answer(Platform::Answer::Yes);
        window.Click("StartButton");
    }
    QWidget* Picker() { return Windows::Find(Windows::PersonPicker); }
    // Picks the person of that first name in the person picker of the session form.
    void Pick(bool client, const QString& firstName)
    {
        if (client)
            Main::SelectClient();
        else
            Main::SelectTherapist();
        ASSERT_NE(picker.AttachWindow(Windows::PersonPicker), nullptr);
        const qsizetype row = picker.Column(1, "PickerGrid").indexOf(firstName);
        ASSERT_GE(row, 0) << "no " << firstName.toStdString() << " in the picker";
        picker.SetCurrentRow(int(row), "PickerGrid");
        picker.Click("SelectButton");
    }
    static void SelectRow(QTreeWidget* grid, int row)
    {
        grid->setCurrentItem(grid->topLevelItem(row));
    }
    static void SelectListRow(int row)
    {
        Main::Ui().SessionList->setCurrentIndex(Main::Ui().SessionModel->index(row, 0));
    }
    static QString ListText(int row, int column)
    {
        return Main::Ui().SessionModel->index(row, column).data().toString();
    }
    static QString Header(int column)
    {
        return Main::Ui()
            .SessionModel->headerData(column, Qt::Horizontal, Qt::DisplayRole)
            .toString();
    }
};

} // namespace MainWindowTesting
