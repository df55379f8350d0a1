// The login window and its check, with a database made by the program.
#include "foundation/images.h"
#include "foundation/languages.h"
#include "foundation/makedb.h"
#include "foundation/ui/windows.h"
#include "login_steps.h"
#include "main/form_login.h"
#include "support/database.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

// Each case drives the real login window against the fixture's database and checks the initial
// account that MakeDB configures.
class StartupLogin : public TestSupport::DatabaseTest {
protected:
    // Runs the steps one after the other inside the login's own loop; the user who logged in.
    QString RunLogin(std::vector<TestSupport::WindowSteps::Step> steps)
    {
        // Run only sets up the steps; they act once OpenForm_Login shows the Login window. That is
        // why it comes first: OpenForm_Login does not return until the window closes.
        TestSupport::WindowSteps login(desktop);
        login.Run(Windows::Login, std::move(steps));
        // LoginResult is reset before each login. Otherwise a case that cancels, or the second
        // pass of a loop over cases, could see a 1 left by an earlier login.
        Main::LoginResult = 0;
        return Main::OpenForm_Login();
    }

    // This step types the user name and the password and presses Log in, as LoginSteps::Enter
    // does.
    static TestSupport::WindowSteps::Step Try(const QString& user, const QString& password)
    {
        return LoginSteps::Enter(user, password);
    }

    // The user name and password of the account the program creates, read once for each fixture.
    const MakeDB::InitialAccount account = MakeDB::ConfiguredInitialAccount();
    // The driver reads back, in order, the message boxes the fixture's desktop recorded.
    TestSupport::WindowDriver driver{desktop};
};

// This case fixes the window's size, title, flags and the geometry of every control, and then
// cancels.
TEST_F(StartupLogin, WindowLayout)
{
    RunLogin({[](TestSupport::WindowDriver& login) {
        QWidget* window = login.Window();
        EXPECT_EQ(window->size(), QSize(300, 150));
        EXPECT_EQ(window->windowTitle(),
                  "Tandrevo - " + Languages::Language("Main", "LoginCaption"));
        EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
        // Masking the flags leaves only the window type, which must be exactly Tool. Stay-on-top
        // is a separate flag, checked just above.
        EXPECT_EQ((window->windowFlags() & Qt::WindowType_Mask), Qt::Tool);
        // No other window may be open while the login shows.
        EXPECT_EQ(Windows::OpenCount(), 1);
        EXPECT_EQ(login.Find<QLabel>("LoginImage")->geometry(), QRect(20, 55, 48, 48));
        EXPECT_EQ(login.Find<QLineEdit>("UserNameField")->geometry(), QRect(160, 30, 110, 25));
        EXPECT_EQ(login.Find<QLineEdit>("PasswordField")->geometry(), QRect(160, 70, 110, 25));
        EXPECT_EQ(login.Find<QLineEdit>("PasswordField")->echoMode(), QLineEdit::Password);
        auto* logIn = login.Find<QPushButton>("LoginButton");
        EXPECT_EQ(logIn->geometry(), QRect(65, 110, 85, 25));
        EXPECT_EQ(logIn->text(), Languages::Language("Main", "LogIn"));
        EXPECT_EQ(logIn->toolTip(), Languages::Language("Main", "HintLogin"));
        auto* cancel = login.Find<QPushButton>("CancelButton");
        EXPECT_EQ(cancel->geometry(), QRect(160, 110, 85, 25));
        EXPECT_EQ(cancel->toolTip(), Languages::Language("Main", "HintCancelLogin"));
        EXPECT_EQ(login.Text("UserNameLabel"), Languages::Language("Shared", "UserName"));
        EXPECT_EQ(login.Text("PasswordLabel"), Languages::Language("Shared", "Password"));
        // Cancel closes the window without logging in. The checks below expect result 0 and no
        // window open.
        login.Press("CancelButton");
    }});
    EXPECT_EQ(Main::LoginResult, 0);
    EXPECT_EQ(Windows::OpenCount(), 0);
    EXPECT_FALSE(Windows::IsOpen(Windows::Login));
}

TEST_F(StartupLogin, RightAccountLogsInAfterTheGrantedPicture)
{
    QImage shown;
    const QString user =
        RunLogin({Try(account.userName, account.password), [&](TestSupport::WindowDriver& login) {
                      shown = login.Find<QLabel>("LoginImage")->pixmap().toImage();
                      EXPECT_FALSE(login.Enabled("CancelButton"));
                      // What is typed while the picture shows does not change who logged in.
                      login.SetText("UserNameField", "nobody");
                  }});
    EXPECT_EQ(Main::LoginResult, 1);
    EXPECT_EQ(user, account.userName);
    // A successful login shows no message box.
    EXPECT_TRUE(desktop->boxes.empty());
    // The expected picture is image 109 from Images, compared pixel for pixel.
    EXPECT_EQ(shown, Images::Pixmap(109).toImage());
}

TEST_F(StartupLogin, EmptyFieldsAskForThemAndKeepTheWindowOpen)
{
    QString focusAfterUser;
    QString focusAfterPassword;
    // Fields that hold only spaces count as empty: "   " for the user and " " for the password
    // each bring up a box.
    RunLogin({Try("   ", account.password),
              [&](TestSupport::WindowDriver& login) {
                  QWidget* focus = login.Window()->focusWidget();
                  focusAfterUser = focus ? focus->objectName() : QString();
                  // A step is an ordinary function, so this step calls the second attempt itself
                  // after it has checked the focus.
                  Try(account.userName, " ")(login);
              },
              [&](TestSupport::WindowDriver& login) {
                  QWidget* focus = login.Window()->focusWidget();
                  focusAfterPassword = focus ? focus->objectName() : QString();
                  login.Press("CancelButton");
              }});
    EXPECT_EQ(driver.BoxTexts(),
              (std::vector<QString>{Languages::Language("Main", "NeedUsername"),
                                    Languages::Language("Main", "NeedPassword")}));
    for (const auto& box : desktop->boxes) {
        EXPECT_EQ(box.title, Languages::Language("Shared", "Information"));
        EXPECT_EQ(box.icon, Platform::Icon::Information);
    }
    // After each box the keyboard is in the field that the box asked for.
    EXPECT_EQ(focusAfterUser, "UserNameField");
    EXPECT_EQ(focusAfterPassword, "PasswordField");
    EXPECT_EQ(Main::LoginResult, 0);
}

TEST_F(StartupLogin, WrongAttemptsAreRefusedAndKeepTheirEntries)
{
    QString keptUser;
    QString keptPassword;
    // There are three refusals: a wrong password, the right name in upper case (so names are
    // matched with case), and an unknown name.
    const QString user =
        RunLogin({Try(account.userName, account.password + "x"),
                  Try(account.userName.toUpper(), account.password),
                  Try("nobody", account.password), [&](TestSupport::WindowDriver& login) {
                      keptUser = login.Text("UserNameField");
                      keptPassword = login.Text("PasswordField");
                      login.Press("CancelButton");
                  }});
    const QString refused = Languages::Language("Main", "NotAuthorized");
    EXPECT_EQ(driver.BoxTexts(), (std::vector<QString>{refused, refused, refused}));
    // The fields keep the last attempt's entries as they were typed.
    EXPECT_EQ(keptUser, "nobody");
    EXPECT_EQ(keptPassword, account.password);
    EXPECT_TRUE(user.isEmpty());
    EXPECT_EQ(Main::LoginResult, 0);
}

TEST_F(StartupLogin, InactiveTherapistCannotLogIn)
{
    // Every therapist is made inactive, including the configured account. The right password must
    // then be refused with the same message as a wrong one.
    TestSupport::ExecTestSQL("UPDATE Therapists SET Is_Active = 0");
    RunLogin({Try(account.userName, account.password), LoginSteps::Cancel()});
    EXPECT_EQ(driver.BoxTexts(),
              std::vector<QString>{Languages::Language("Main", "NotAuthorized")});
    EXPECT_EQ(Main::LoginResult, 0);
}

} // namespace

TEST_F(StartupLogin, EnterInThePasswordFieldLogsIn)
{
    // Return in the password field takes the place of pressing Log in. The empty second step
    // covers the turn in which the granted picture shows.
    RunLogin({[&](TestSupport::WindowDriver& login) {
                  login.SetText("UserNameField", account.userName);
                  login.SetText("PasswordField", account.password);
                  login.Key("PasswordField", Qt::Key_Return);
              },
              [](TestSupport::WindowDriver&) {}});
    EXPECT_EQ(Main::LoginResult, 1);
}

// After a refused password the keyboard is in the password field with it selected: what is
// typed next replaces it and is not added to it.
TEST_F(StartupLogin, ThePasswordTypedAfterARefusalReplacesTheRefusedOne)
{
    QString selected;
    RunLogin({[&](TestSupport::WindowDriver& login) {
                  login.Type("UserNameField", account.userName);
                  // Type goes through key events, unlike SetText in the case above, so the field
                  // behaves as it would for a person typing.
                  login.Type("PasswordField", account.password + "x");
                  login.Key("PasswordField", Qt::Key_Return);
              },
              [&](TestSupport::WindowDriver& login) {
                  QWidget* focus = login.Window()->focusWidget();
                  ASSERT_NE(focus, nullptr);
                  // The selection is read before anything is typed, and it must be the whole
                  // refused password.
                  selected = login.Find<QLineEdit>("PasswordField")->selectedText();
                  // The keys go to whatever widget has the focus, not to a named field. The new
                  // password therefore only replaces the old one if the focus and the selection
                  // are both right.
                  QTest::keyClicks(focus, account.password);
                  QTest::keyClick(focus, Qt::Key_Return);
              },
              LoginSteps::Cancel()});
    EXPECT_EQ(driver.BoxTexts(),
              std::vector<QString>{Languages::Language("Main", "NotAuthorized")});
    EXPECT_EQ(selected, account.password + "x");
    EXPECT_EQ(Main::LoginResult, 1);
}

// Enter on a button that has the keyboard presses that button, as Space does: Log in logs in,
// Cancel cancels; neither is a key that does nothing.
TEST_F(StartupLogin, EnterOnTheFocusedButtonPressesIt)
{
    // Each case pairs a button's object name with the LoginResult that pressing it must give.
    struct Case {
        const char* button;
        int64_t result;
    };
    for (const Case& c : {Case{"LoginButton", 1}, Case{"CancelButton", 0}}) {
        RunLogin({[&](TestSupport::WindowDriver& login) {
                      login.Type("UserNameField", account.userName);
                      login.Type("PasswordField", account.password);
                      auto* button = login.Find<QPushButton>(c.button);
                      button->setFocus();
                      // The key would prove nothing if the focus had not moved to the button.
                      EXPECT_EQ(login.Window()->focusWidget(), button);
                      QTest::keyClick(button, Qt::Key_Return);
                  },
                  // A key that did nothing leaves the window open: it ends here, unlogged.
                  [](TestSupport::WindowDriver& login) {
                      // Cancel is disabled while the granted picture shows, as the right-account
                      // case checks, so this presses Cancel only if the Return left the window as
                      // it was.
                      if (login.Enabled("CancelButton"))
                          login.Press("CancelButton");
                  }});
        EXPECT_EQ(Main::LoginResult, c.result) << c.button;
        // No box is expected for either button, because the entries are always the right ones.
        EXPECT_TRUE(desktop->boxes.empty()) << c.button;
    }
}
