#include "main/form_login.h"
#include "foundation/images.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "foundation/program_info.h"
#include "foundation/ui/lib_widgets.h"
#include "foundation/ui/on_top_pause.h"
#include "foundation/ui/window_frame.h"
#include "foundation/ui/windows.h"
#include "main/startup_trace.h"
#include "platform/platform.h"

#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace Main {

int64_t LoginResult = 0;

namespace {

class LoginPicture final : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            LoginImageClick();
        QLabel::mousePressEvent(event);
    }
};

class LoginWindow final : public Windows::Frame {
public:
    LoginWindow();

    QEventLoop loop;
    LoginPicture* picture = nullptr;
    QLineEdit* userName = nullptr;
    QLineEdit* password = nullptr;
    QPushButton* logIn = nullptr;
    QPushButton* cancel = nullptr;
    // The name that passed the check (the field stays editable while the picture shows).
    QString loggedIn;

protected:
    void FrameClosed() override { loop.quit(); }

private:
    void OnLogIn();
    void OnCancel();
};

QPointer<LoginWindow> current;

LoginWindow::LoginWindow()
    : Frame({.number = Windows::Login,
             .name = QStringLiteral("LoginWindow"),
             .caption = ProgramInfo().ProductName + QStringLiteral(" - ") +
                        Languages::Language("Main", "LoginCaption"),
             .width = 300,
             .height = 150,
             .ownedByMain = false,
             .flags = Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                      Qt::WindowTitleHint | Qt::WindowCloseButtonHint,
             .onTop = Windows::OnTop::Always,
             .deleteOnClose = false})
{
    picture = new LoginPicture(this);
    picture->setObjectName(QStringLiteral("LoginImage"));
    picture->setGeometry(20, 55, 48, 48);
    picture->setPixmap(Images::Pixmap(110));

    auto* userLabel = new QLabel(Languages::Language("Shared", "UserName"), this);
    userLabel->setObjectName(QStringLiteral("UserNameLabel"));
    userLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    userLabel->setGeometry(50, 33, 100, 25);

    userName = new QLineEdit(this);
    userName->setObjectName(QStringLiteral("UserNameField"));
    userName->setGeometry(160, 30, 110, 25);

    auto* passwordLabel = new QLabel(Languages::Language("Shared", "Password"), this);
    passwordLabel->setObjectName(QStringLiteral("PasswordLabel"));
    passwordLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    passwordLabel->setGeometry(70, 73, 80, 25);

    password = new QLineEdit(this);
    password->setObjectName(QStringLiteral("PasswordField"));
    password->setEchoMode(QLineEdit::Password);
    password->setGeometry(160, 70, 110, 25);

    logIn = new QPushButton(Languages::Language("Main", "LogIn"), this);
    logIn->setObjectName(QStringLiteral("LoginButton"));
    logIn->setToolTip(Languages::Language("Main", "HintLogin"));
    logIn->setGeometry(65, 110, 85, 25);
    logIn->setAutoDefault(false);

    cancel = new QPushButton(Languages::Language("Shared", "Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    cancel->setToolTip(Languages::Language("Main", "HintCancelLogin"));
    cancel->setGeometry(160, 110, 85, 25);
    cancel->setAutoDefault(false);

    connect(logIn, &QPushButton::clicked, this, [this] { OnLogIn(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    // Enter logs in from either field, and presses Log in or Cancel where it has the keyboard.
    Lib::PressOnEnter(this, logIn);
}

void LoginWindow::OnLogIn()
{
    LoginResult = CheckLogin() ? 1 : 0;
    if (LoginResult != 1)
        return;
    // The granted picture stays in view for a moment before the main window comes.
    logIn->setEnabled(false);
    cancel->setEnabled(false);
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
}

void LoginWindow::OnCancel()
{
    LoginResult = 0;
    loop.quit();
}

// The notice, then the keyboard back in the login window, in the field to correct: what is
// typed next must not go to another window, and replaces what the field was refused for.
void Inform(LoginWindow* window, const char* key, QLineEdit* field)
{
    Platform::ShowMessage(Languages::Language("Shared", "Information"),
                          Languages::Language("Main", key), Platform::Icon::Information);
    window->activateWindow();
    field->setFocus();
    field->selectAll();
}

} // namespace

QString OpenForm_Login()
{
    auto* window = new LoginWindow;
    current = window;
    // The first-run notice, still open beside it, must not bury the login when clicked into (to
    // scroll to its German half, say): until the login is done the notice no longer stays on
    // top, so the login does, in front of it. Minimising or closing the notice leaves the login
    // and what was typed into it as they are.
    const Windows::OnTopPause noticeBehind(Windows::Find(Windows::FirstRun));

    window->show();
    window->raise();
    window->activateWindow();
    window->userName->setFocus();
    qCInfo(StartupTrace) << "login window open";
    window->loop.exec();

    current = nullptr;
    const QString user = LoginResult == 1 ? window->loggedIn : QString();
    window->hide();
    delete window;
    return user;
}

bool CheckLogin()
{
    LoginWindow* window = current.data();
    if (!window)
        return false;
    const QString user = window->userName->text().trimmed();
    const QString password = window->password->text().trimmed();

    if (user.isEmpty()) {
        Inform(window, "NeedUsername", window->userName);
        return false;
    }
    if (password.isEmpty()) {
        Inform(window, "NeedPassword", window->password);
        return false;
    }
    if (DBLib::Authenticate(user, password)) {
        window->loggedIn = user;
        window->picture->setPixmap(Images::Pixmap(109));
        return true;
    }
    Inform(window, "NotAuthorized", window->password);
    return false;
}

void LoginImageClick() {}

} // namespace Main
