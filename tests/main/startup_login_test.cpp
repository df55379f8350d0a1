// The login window and its check, with a database made by the program.
#include "foundation/images.h"
#include "foundation/languages.h"
#include "foundation/makedb.h"
#include "foundation/records.h"
#include "foundation/ui/windows.h"
#include "main/form_login.h"
#include "support/database.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

class StartupLogin : public TestSupport::DatabaseTest {
protected:
    // Runs the steps one after the other inside the login's own loop.
    void RunLogin(std::vector<std::function<void(QWidget*)>> steps)
    {
        auto remaining =
            std::make_shared<std::vector<std::function<void(QWidget*)>>>(std::move(steps));
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [timer, remaining] {
            QWidget* login = Windows::Find(Windows::Login);
            if (!login || remaining->empty()) {
                timer->deleteLater();
                return;
            }
            auto step = remaining->front();
            remaining->erase(remaining->begin());
            step(login);
        });
        timer->start(5);
        Main::LoginResult = 0;
        Main::OpenForm_Login();
    }

    static QLineEdit* Field(QWidget* login, const char* name)
    {
        return login->findChild<QLineEdit*>(name);
    }
    static void Click(QWidget* login, const char* name)
    {
        login->findChild<QPushButton*>(name)->click();
    }
    static std::function<void(QWidget*)> Try(const QString& user, const QString& password)
    {
        return [=](QWidget* login) {
            Field(login, "UserNameField")->setText(user);
            Field(login, "PasswordField")->setText(password);
            Click(login, "LoginButton");
        };
    }
    static std::function<void(QWidget*)> Cancel()
    {
        return [](QWidget* login) { Click(login, "CancelButton"); };
    }

    std::vector<QString> BoxTexts() const
    {
        std::vector<QString> texts;
        for (const auto& box : desktop->boxes)
            texts.push_back(box.text);
        return texts;
    }

    const MakeDB::InitialAccount account = MakeDB::ConfiguredInitialAccount();
};

TEST_F(StartupLogin, WindowLayout)
{
    RunLogin({[](QWidget* login) {
        EXPECT_EQ(login->size(), QSize(300, 150));
        EXPECT_EQ(login->windowTitle(),
                  "Tandrevo - " + Languages::Language("Main", "LoginCaption"));
        EXPECT_TRUE(login->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_EQ((login->windowFlags() & Qt::WindowType_Mask), Qt::Tool);
        EXPECT_EQ(Windows::OpenCount(), 1);
        EXPECT_EQ(login->findChild<QLabel*>("LoginImage")->geometry(), QRect(20, 55, 48, 48));
        EXPECT_EQ(Field(login, "UserNameField")->geometry(), QRect(160, 30, 110, 25));
        EXPECT_EQ(Field(login, "PasswordField")->geometry(), QRect(160, 70, 110, 25));
        EXPECT_EQ(Field(login, "PasswordField")->echoMode(), QLineEdit::Password);
        auto* logIn = login->findChild<QPushButton*>("LoginButton");
        EXPECT_EQ(logIn->geometry(), QRect(65, 110, 85, 25));
        EXPECT_EQ(logIn->text(), Languages::Language("Main", "LogIn"));
        EXPECT_EQ(logIn->toolTip(), Languages::Language("Main", "HintLogin"));
        auto* cancel = login->findChild<QPushButton*>("CancelButton");
        EXPECT_EQ(cancel->geometry(), QRect(160, 110, 85, 25));
        EXPECT_EQ(cancel->toolTip(), Languages::Language("Main", "HintCancelLogin"));
        EXPECT_EQ(login->findChild<QLabel*>("UserNameLabel")->text(),
                  Languages::Language("Shared", "UserName"));
        EXPECT_EQ(login->findChild<QLabel*>("PasswordLabel")->text(),
                  Languages::Language("Shared", "Password"));
        Click(login, "CancelButton");
    }});
    EXPECT_EQ(Main::LoginResult, 0);
    EXPECT_EQ(Windows::OpenCount(), 0);
    EXPECT_FALSE(Windows::IsOpen(Windows::Login));
}

TEST_F(StartupLogin, RightAccountLogsInAfterTheGrantedPicture)
{
    QImage shown;
    RunLogin({Try(account.userName, account.password), [&](QWidget* login) {
                  shown = login->findChild<QLabel*>("LoginImage")->pixmap().toImage();
                  EXPECT_FALSE(login->findChild<QPushButton*>("CancelButton")->isEnabled());
              }});
    EXPECT_EQ(Main::LoginResult, 1);
    EXPECT_EQ(AppState.CurrentUser, account.userName);
    EXPECT_TRUE(desktop->boxes.empty());
    EXPECT_EQ(shown, Images::Pixmap(109).toImage());
}

TEST_F(StartupLogin, EmptyFieldsAskForThemAndKeepTheWindowOpen)
{
    QString focusAfterUser;
    QString focusAfterPassword;
    RunLogin({Try("   ", account.password),
              [&](QWidget* login) {
                  focusAfterUser =
                      login->focusWidget() ? login->focusWidget()->objectName() : QString();
                  Try(account.userName, " ")(login);
              },
              [&](QWidget* login) {
                  focusAfterPassword =
                      login->focusWidget() ? login->focusWidget()->objectName() : QString();
                  Click(login, "CancelButton");
              }});
    EXPECT_EQ(BoxTexts(), (std::vector<QString>{Languages::Language("Main", "NeedUsername"),
                                                Languages::Language("Main", "NeedPassword")}));
    for (const auto& box : desktop->boxes) {
        EXPECT_EQ(box.title, Languages::Language("Shared", "Information"));
        EXPECT_EQ(box.icon, Platform::Icon::Information);
    }
    EXPECT_EQ(focusAfterUser, "UserNameField");
    EXPECT_EQ(focusAfterPassword, "PasswordField");
    EXPECT_EQ(Main::LoginResult, 0);
}

TEST_F(StartupLogin, WrongAttemptsAreRefusedAndKeepTheirEntries)
{
    QString keptUser;
    QString keptPassword;
    RunLogin({Try(account.userName, account.password + "x"),
              Try(account.userName.toUpper(), account.password), Try("nobody", account.password),
              [&](QWidget* login) {
                  keptUser = Field(login, "UserNameField")->text();
                  keptPassword = Field(login, "PasswordField")->text();
                  Click(login, "CancelButton");
              }});
    const QString refused = Languages::Language("Main", "NotAuthorized");
    EXPECT_EQ(BoxTexts(), (std::vector<QString>{refused, refused, refused}));
    EXPECT_EQ(keptUser, "nobody");
    EXPECT_EQ(keptPassword, account.password);
    EXPECT_EQ(AppState.CurrentUser, "nobody");
    EXPECT_EQ(Main::LoginResult, 0);
}

TEST_F(StartupLogin, InactiveTherapistCannotLogIn)
{
    TestSupport::ExecTestSQL("UPDATE Therapists SET Is_Active = 0");
    RunLogin({Try(account.userName, account.password), Cancel()});
    EXPECT_EQ(BoxTexts(), std::vector<QString>{Languages::Language("Main", "NotAuthorized")});
    EXPECT_EQ(Main::LoginResult, 0);
}

} // namespace

TEST_F(StartupLogin, EnterInThePasswordFieldLogsIn)
{
    RunLogin({[&](QWidget* login) {
                  Field(login, "UserNameField")->setText(account.userName);
                  Field(login, "PasswordField")->setText(account.password);
                  QTest::keyClick(Field(login, "PasswordField"), Qt::Key_Return);
              },
              [](QWidget*) {}});
    EXPECT_EQ(Main::LoginResult, 1);
}
