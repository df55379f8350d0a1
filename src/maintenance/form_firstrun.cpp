#include "maintenance/form_firstrun.h"
#include "foundation/images.h"
#include "foundation/makedb.h"
#include "foundation/ui/lib_widgets.h"
#include "foundation/ui/window_frame.h"
#include "foundation/ui/windows.h"
#include "maintenance/notice_window.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace FirstRun {

namespace {

constexpr int Width = 600;
// The two language blocks share this height; the OK button's row lies below them, so the
// window is taller by that row.
constexpr int BlocksHeight = 660;
constexpr int Margin = 30;
constexpr int Gap = 20;
constexpr int ButtonWidth = 100;
constexpr int ButtonHeight = 25;
constexpr int ButtonTop = BlocksHeight - Gap / 2;
constexpr int Height = ButtonTop + ButtonHeight + Gap;
// What the two texts together give up on a short screen, so that each keeps room for most of
// its lines.
constexpr int MostTextsGiveUp = 100;

struct Block {
    const char* suffix;
    int flagImage;
    QString heading;
    QStringList lines;
};

// The account a new database was seeded with in this run; otherwise the one it would get.
MakeDB::InitialAccount ShownAccount()
{
    MakeDB::InitialAccount account = MakeDB::InitialAccountUsed();
    if (account.userName.isEmpty())
        account = MakeDB::ConfiguredInitialAccount();
    return account;
}

// The notice carries its own texts: it appears before any language has been chosen.
Block English(const MakeDB::InitialAccount& account)
{
    return {"EN",
            127,
            QStringLiteral("Important note"),
            {QStringLiteral("You can now log in with these credentials:"), QString(),
             QStringLiteral("Username: ") + account.userName,
             QStringLiteral("Password: ") + account.password, QString(),
             QStringLiteral("For your practice's safety, change the password of the account "
                            "\"%1\" now, or create a therapist record of your own and then "
                            "delete the account \"%1\".")
                 .arg(account.userName),
             QString(),
             QStringLiteral("Please call up help and follow the instructions from the "
                            "'Configuration' topic for an initial software setup.")}};
}

Block German(const MakeDB::InitialAccount& account)
{
    return {"DE",
            126,
            QStringLiteral("Wichtiger Hinweis"),
            {QString::fromUtf8("Sie können sich nun mit den folgenden Daten anmelden:"), QString(),
             QStringLiteral("Benutzername: ") + account.userName,
             QStringLiteral("Passwort: ") + account.password, QString(),
             QString::fromUtf8("Ändern Sie jetzt das Passwort des Kontos \"%1\" oder legen "
                               "Sie einen eigenen Therapeuten an und löschen Sie dann das Konto "
                               "\"%1\".")
                 .arg(account.userName),
             QString(),
             QStringLiteral("Bitte rufen Sie dann die Hilfe auf und folgen Sie den Instruktionen "
                            "des Konfigurationskapitels.")}};
}

void AddBlock(QWidget* window, const Block& block, int top, int bottom)
{
    const QString suffix = QString::fromLatin1(block.suffix);

    auto* flag = new QLabel(window);
    flag->setObjectName(QStringLiteral("Flag") + suffix);
    const QPixmap picture = Images::Pixmap(block.flagImage);
    flag->setPixmap(picture);
    const int flagWidth = picture.isNull() ? 150 : picture.width();
    const int flagHeight = picture.isNull() ? 81 : picture.height();
    flag->setGeometry(Margin, top, flagWidth, flagHeight);

    auto* heading = new QLabel(block.heading, window);
    heading->setObjectName(QStringLiteral("Heading") + suffix);
    heading->setFont(Lib::FontBoldLarge());
    const int headingLeft = Margin + flagWidth + Gap;
    heading->setGeometry(headingLeft, top, Width - Margin - headingLeft, 25);

    auto* text = new QPlainTextEdit(window);
    text->setObjectName(QStringLiteral("Text") + suffix);
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text->setFont(Lib::FontNormal());
    for (const QString& line : block.lines)
        text->appendPlainText(line);
    text->moveCursor(QTextCursor::Start);
    const int textTop = top + flagHeight + Gap;
    text->setGeometry(Margin, textTop, Width - 2 * Margin, bottom - textTop);
}

} // namespace

void OpenForm_FirstRun()
{
    if (Windows::IsOpen(Windows::FirstRun))
        return;
    // On a screen a little shorter than the notice its two texts give up the difference, and
    // scroll, so the whole notice stays in sight. A screen shorter still cuts the notice as
    // built, which then scrolls.
    const int shortOnScreen = Windows::ShortOnScreen(Height);
    const int shortBy = shortOnScreen <= MostTextsGiveUp ? shortOnScreen : 0;
    const int blocksHeight = BlocksHeight - shortBy;
    auto* window = new Notices::NoticeWindow(Windows::FirstRun, QStringLiteral("FirstRunNotice"),
                                             Width, Height - shortBy);
    window->move(30, 30);

    const MakeDB::InitialAccount account = ShownAccount();
    const int half = blocksHeight / 2;
    AddBlock(window, English(account), Gap, half);
    AddBlock(window, German(account), half + Gap, blocksHeight - Gap);

    // Understood in both languages; it has the focus, so Enter closes the notice too. Its bar
    // stays along the bottom edge of a notice cut to a small screen.
    QWidget* bar = Windows::Frame::AddPanel(
        window, QStringLiteral("ButtonBar"),
        QRect(Width - Margin - ButtonWidth, ButtonTop - shortBy, ButtonWidth, ButtonHeight));
    auto* close = new QPushButton(QStringLiteral("OK"), bar);
    close->setObjectName(QStringLiteral("CloseButton"));
    close->setGeometry(0, 0, ButtonWidth, ButtonHeight);
    close->setDefault(true);
    QObject::connect(close, &QPushButton::clicked, window, &QWidget::close);

    window->show();
    window->raise();
    close->setFocus();
}

void CloseForm()
{
    Notices::CloseWindow(Windows::FirstRun);
}

} // namespace FirstRun
