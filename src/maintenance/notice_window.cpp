/*
 * Opens the small French and Spanish notice windows and closes any window by number. Each notice
 * is a fixed-size, always-on-top information window showing a flag image with a future-feature
 * text beneath it. A notice is looked up by its number before it is made, so at most one exists
 * per number.
 */
#include "maintenance/notice_window.h"
#include "foundation/images.h"
#include "foundation/languages.h"
#include "foundation/ui/lib_widgets.h"
#include "foundation/ui/windows.h"

#include <QLabel>

namespace Notices {

NoticeWindow::NoticeWindow(int number, const QString& name, int width, int height)
    : Frame({.number = number,
             .name = name,
             .caption = Languages::Language("Shared", "Information"),
             .width = width,
             .height = height,
             .ownedByMain = false,
             .flags = Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint |
                      Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint,
             .onTop = Windows::OnTop::Always})
{
}

void CloseWindow(int number)
{
    // Does nothing when no window of that number is open.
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
    // Any number other than the French one is named as the Spanish notice.
    auto* window = new NoticeWindow(number,
                                    number == Windows::French ? QStringLiteral("FrenchNotice")
                                                              : QStringLiteral("SpanishNotice"),
                                    250, 180);
    window->PaintGrey();

    auto* flag = new QLabel(window);
    flag->setObjectName(QStringLiteral("FlagImage"));
    const QPixmap picture = Images::Pixmap(flagImage);
    flag->setPixmap(picture);
    // A missing image keeps a 150×81 area, so the text below stays where it would be.
    flag->setGeometry(20, 20, picture.isNull() ? 150 : picture.width(),
                      picture.isNull() ? 81 : picture.height());
    // Lets the label take the keyboard focus given to it at the end.
    flag->setFocusPolicy(Qt::StrongFocus);

    auto* text = new QLabel(Languages::Language("Shared", "FutureFeature"), window);
    text->setObjectName(QStringLiteral("MessageLabel"));
    text->setFont(Lib::FontBold());
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // bottom() is the last row of the flag; a flag 81 high at y 20 has bottom 100, so the text
    // starts at y 121.
    text->setGeometry(20, flag->geometry().bottom() + 1 + 20, window->width() - 40, 50);

    window->show();
    window->raise();
    flag->setFocus();
}

} // namespace Notices
