#pragma once

// The main window on a real test database, opened as the start-up opens it.

#include "support/database.h"
#include "support/window_driver.h"

#include "app/wiring.h"
#include "foundation/crypto.h"
#include "foundation/eventloop.h"
#include "foundation/images.h"
#include "foundation/records.h"
#include "main/form_main.h"
#include "main/form_main_controls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTreeWidget>

#include <utility>
#include <vector>

namespace MainWindowTesting {

class MainWindowTest : public TestSupport::DatabaseTest {
protected:
    void SetUp() override
    {
        TestSupport::DatabaseTest::SetUp();
        EventLoop::SetRoutes(App::MakeWiring().routes);
        Images::Load();
        SettingsRecord.UseClientNaming = 1;
        SettingsRecord.DefaultDuration = 60;
    }
    void TearDown() override
    {
        if (QMainWindow* window = Main::Ui().window)
            delete window;
        TestSupport::DatabaseTest::TearDown();
    }

    static QString Quote(const QString& text)
    {
        QString quoted = text;
        return QLatin1Char('\'') + quoted.replace(QLatin1Char('\''), QStringLiteral("''")) +
               QLatin1Char('\'');
    }
    static int64_t LastID(const char* table)
    {
        return TestSupport::QueryTestValue(
                   QStringLiteral("select max(ID) from %1").arg(QLatin1StringView(table)))
            .toLongLong();
    }

    int64_t AddSessionType(const QString& description, int order, const QString& language = "EN")
    {
        TestSupport::ExecTestSQL(
            QStringLiteral("insert into Lookups(LookupTypeID, Description, DisplayOrder) select "
                           "ID, %1, %2 from LookupTypes where LookupType = 'SET' and Language "
                           "= '%3'")
                .arg(Quote(description))
                .arg(order)
                .arg(language));
        return LastID("Lookups");
    }
    int64_t AddClient(const QString& first, const QString& last, int64_t fee1Cents = 0)
    {
        TestSupport::ExecTestSQL(
            QStringLiteral("insert into Clients(FirstName, LastName, Address1, City, Province, "
                           "PostalCode, Birthdate, Fee1Cents) values (%1, %2, 'a', 'c', 'ON', "
                           "'p', '2000-01-01', %3)")
                .arg(Quote(Crypto::Encode(first)), Quote(Crypto::Encode(last)))
                .arg(fee1Cents));
        return LastID("Clients");
    }
    int64_t AddTherapist(const QString& first, const QString& last)
    {
        static int n = 0;
        ++n;
        TestSupport::ExecTestSQL(
            QStringLiteral("insert into Therapists(FirstName, LastName, Username, PasswordHash, "
                           "Salt) values (%1, %2, 'user%3', 'hash', 'salt%3')")
                .arg(Quote(first), Quote(last))
                .arg(n));
        return LastID("Therapists");
    }
    int64_t AddSession(const QString& date, int start, int minutes, int64_t type,
                       const std::vector<std::pair<int64_t, int64_t>>& clients,
                       const std::vector<int64_t>& therapists, const QString& notes = {},
                       const QString& invoiceDate = {})
    {
        TestSupport::ExecTestSQL(
            QStringLiteral("insert into Sessions(Date, StartMinutes, EndMinutes, SessionTypeID, "
                           "Notes, InvoiceDate) values ('%1', %2, %3, %4, %5, %6)")
                .arg(date)
                .arg(start)
                .arg(start + minutes)
                .arg(type)
                .arg(Quote(Crypto::Encode(notes)),
                     invoiceDate.isEmpty() ? QStringLiteral("null") : Quote(invoiceDate)));
        const int64_t id = LastID("Sessions");
        for (const auto& [client, fee] : clients)
            TestSupport::ExecTestSQL(QStringLiteral("insert into SessionClients(SessionID, "
                                                    "ClientID, FeeCents) values (%1, %2, %3)")
                                         .arg(id)
                                         .arg(client)
                                         .arg(fee));
        for (int64_t therapist : therapists)
            TestSupport::ExecTestSQL(QStringLiteral("insert into SessionTherapists(SessionID, "
                                                    "TherapistID) values (%1, %2)")
                                         .arg(id)
                                         .arg(therapist));
        return id;
    }

    // What the start-up does after the login: build, load, show, browse mode.
    void OpenMainWindow()
    {
        Main::BuildWindow(0, 0, 1200, 820);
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
        return Main::Ui().SessionModel->headerData(column, Qt::Horizontal, Qt::DisplayRole)
            .toString();
    }
};

} // namespace MainWindowTesting
