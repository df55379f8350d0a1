/*
 * Builds each settings-window test over a fresh database. The base setup runs first, then event
 * routes that make country and session-type change events reload the settings window's lists, then
 * three countries, a German-language country row and two session types, whose ids the tests keep.
 * It ends with defaults where no country or session type is chosen (-1). TearDown closes the
 * window unasked and clears the upward calls before the base teardown. Open fails the test when no
 * settings window can be found after opening.
 */
#pragma once

// The settings window on the offscreen platform over a fresh database with a few countries
// and session types.

#include "foundation/languages.h"
#include "foundation/ui/eventloop.h"
#include "foundation/ui/windows.h"
#include "foundation/upward_calls.h"
#include "maintenance/form_settings.h"
#include "support/database.h"
#include "support/seed.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QDir>

namespace TestSupport {

class SettingsWindowTest : public DatabaseTest {
protected:
    WindowDriver driver{desktop};
    int64_t canada = 0, germany = 0, france = 0;
    int64_t individual = 0, group = 0;

    void SetUp() override
    {
        DatabaseTest::SetUp();
        QCoreApplication::processEvents(); // nothing left over from an earlier test
        EventLoop::SetRoutes(
            {{EventLoop::EventCountriesChanged, Windows::Settings, Settings::LoadCountries},
             {EventLoop::EventSessionTypesChanged, Windows::Settings, Settings::LoadSessionTypes}});
        using namespace Seed;
        canada = Lookup("COU", "Canada").Order(1).Add();
        germany = Lookup("COU", "Germany").Order(2).Add();
        france = Lookup("COU", "France").Order(3).Add();
        // A country row in the German list, so that the language chosen decides which countries
        // the window lists.
        Lookup("COU", "Deutschland").Language("DE").Order(1).Add();
        individual = SessionType("Individual").Order(1).Add();
        group = SessionType("Group").Order(2).Add();
        settings.DefaultDuration = 60;
        settings.GUIFontSize = 10;
        settings.CompanyCountryID = -1;
        settings.DefaultCountryID = -1;
        settings.DefaultSessionType = -1;
    }
    void TearDown() override
    {
        CloseUnasked();
        Upward::Install({}, {}, {});
        DatabaseTest::TearDown();
    }
    void Open()
    {
        Settings::OpenForm_Settings();
        ASSERT_NE(driver.AttachWindow(Windows::Settings), nullptr);
    }
    void Reopen()
    {
        CloseUnasked();
        Open();
    }
    // The window goes without being asked about changed settings.
    void CloseUnasked()
    {
        // Deleting the window directly skips its close handling and so any question about changes;
        // the deferred deletes are flushed so that the next Open starts without the old window.
        delete Windows::Find(Windows::Settings);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void UseGerman()
    {
        settings.Language = QStringLiteral("DE");
        Languages::LoadLanguage();
    }
    static QString Stored(const QString& key)
    {
        return QueryTestValue(QStringLiteral("select ValueStr from Settings where KeyStr = ?"),
                              {DBLib::Value::Text(key)});
    }
};

} // namespace TestSupport
