#include "maintenance/notice_window.h"
#include "foundation/images.h"
#include "foundation/languages.h"
#include "foundation/records.h"
#include "foundation/ui/lib_widgets.h"
#include "foundation/ui/windows.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace Notices {

NoticeWindow::NoticeWindow(int number, int width, int height) : number_(number)
{
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint |
                   Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(width, height);
    setWindowTitle(Languages::Language("Shared", "Information"));
    Windows::RegisterCounted(number, this);
}

void NoticeWindow::closeEvent(QCloseEvent* event)
{
    if (Windows::Find(number_) == this) {
        Windows::Unregister(number_);
    }
    event->accept();
}

void CloseWindow(int number)
{
    if (QWidget* window = Windows::Find(number))
        window->close();
}

void OpenLanguageNotice(int number, int flagImage)
{
    // A second click brings the open notice forward instead of counting a second window.
    if (QWidget* open = Windows::Find(number)) {
        open->raise();
        open->activateWindow();
        return;
    }
    auto* window = new NoticeWindow(number, 250, 180);
    window->setObjectName(number == Windows::French ? QStringLiteral("FrenchNotice")
                                                    : QStringLiteral("SpanishNotice"));
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, QColor(0xDE, 0xDE, 0xDE));
    window->setPalette(palette);

    auto* flag = new QLabel(window);
    flag->setObjectName(QStringLiteral("FlagImage"));
    const QPixmap picture = Images::Pixmap(flagImage);
    flag->setPixmap(picture);
    flag->setGeometry(20, 20, picture.isNull() ? 150 : picture.width(),
                      picture.isNull() ? 81 : picture.height());
    flag->setFocusPolicy(Qt::StrongFocus);

    auto* text = new QLabel(Languages::Language("Shared", "FutureFeature"), window);
    text->setObjectName(QStringLiteral("MessageLabel"));
    text->setFont(Lib::FontBold());
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->setGeometry(20, flag->geometry().bottom() + 1 + 20, window->width() - 40, 50);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
    }
    window->show();
    window->raise();
    flag->setFocus();
}

} // namespace Notices
