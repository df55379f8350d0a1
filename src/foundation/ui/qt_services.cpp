/*
 * Puts the program's desktop services on Qt's dialogs, clipboard and desktop services. Every
 * dialog takes Windows::Topmost() as its parent, and a Lib::LongStep::Pause is held for as long as
 * the dialog is open. MakeMessageBox builds the box, and MessageBox turns its button code into an
 * Answer. EndProcess flushes the C streams and then ends the process at once.
 */
#include "foundation/ui/qt_services.h"
#include "foundation/ui/long_step.h"
#include "foundation/ui/windows.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollArea>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace Platform {

namespace {
QMessageBox::Icon ToQt(Icon icon)
{
    // Icon::None, and any value outside the four cases, gives a box with no icon.
    switch (icon) {
    case Icon::Error:
        return QMessageBox::Critical;
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// A text taller than the screen scrolls inside the box, so its buttons stay on screen. The box
// gives a long text half the screen's width, at most 500 pixels; the rest of the room goes to
// the box's margins and its row of buttons.
void ScrollTallText(QMessageBox* box)
{
    // The text label is found by the object name QMessageBox gives it; without it or the grid
    // layout the box stays as built.
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* grid = qobject_cast<QGridLayout*>(box->layout());
    const QSize room = Windows::RoomOnScreen();
    if (!label || !grid || room.isEmpty())
        return;
    // Example: a room of 1920 by 1080 gives a width of min(960, 500) = 500 and a height of 980.
    const int width = std::min(room.width() / 2, 500);
    const int height = room.height() - 100;
    // Word wrap stays on even when the text fits, so heightForWidth measures the wrapped text.
    label->setWordWrap(true);
    if (label->heightForWidth(width) <= height)
        return;
    // The label's cell in the grid is noted first, so the scroll area can take exactly that cell.
    const int index = grid->indexOf(label);
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(index, &row, &column, &rows, &columns);
    grid->removeWidget(label);
    auto* area = new QScrollArea(box);
    area->setObjectName(QStringLiteral("TextArea"));
    area->setFrameShape(QFrame::NoFrame);
    // A resizable widget and no horizontal bar: the label wraps to the area's width and scrolls
    // only up and down.
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(label);
    area->setFixedSize(width, height);
    grid->addWidget(area, row, column, rows, columns);
}
} // namespace

std::unique_ptr<QMessageBox> MakeMessageBox(const QString& title, const QString& text, Icon icon,
                                            Buttons buttons, QWidget* parent, Answer preselected)
{
    QMessageBox::StandardButtons standard = QMessageBox::Ok;
    // Buttons::Ok, and any other value, keeps the single Ok button.
    if (buttons == Buttons::YesNo)
        standard = QMessageBox::Yes | QMessageBox::No;
    else if (buttons == Buttons::SaveDiscardCancel)
        standard = QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel;
    auto box = std::make_unique<QMessageBox>(ToQt(icon), title, text, standard, parent);
    // No box of the program is written in markup, and many quote what was typed, pasted or
    // read from a file: a "<b>" there is shown as typed, and a line break as one.
    box->setTextFormat(Qt::PlainText);
    // Only a Yes/No box uses preselected: every answer but No makes Yes the default. A
    // Save/Discard/Cancel box defaults to Save, and Escape means Cancel.
    if (buttons == Buttons::YesNo)
        box->setDefaultButton(preselected == Answer::No ? QMessageBox::No : QMessageBox::Yes);
    else if (buttons == Buttons::SaveDiscardCancel) {
        box->setDefaultButton(QMessageBox::Save);
        box->setEscapeButton(QMessageBox::Cancel);
    }
    ScrollTallText(box.get());
    return box;
}

Answer QtServices::MessageBox(const QString& title, const QString& text, Icon icon, Buttons buttons,
                              Answer preselected)
{
    const std::unique_ptr<QMessageBox> box =
        MakeMessageBox(title, text, icon, buttons, Windows::Topmost(), preselected);
    // The lambda limits the Pause to the exec call, so it ends as soon as the box closes.
    const int result = [&box] {
        const Lib::LongStep::Pause pause(box.get());
        return box->exec();
    }();
    switch (buttons) {
    case Buttons::Ok:
        // An Ok box answers Ok however it was closed.
        return Answer::Ok;
    case Buttons::YesNo:
        // Any result but Yes, closing the box included, counts as No.
        return result == QMessageBox::Yes ? Answer::Yes : Answer::No;
    case Buttons::SaveDiscardCancel:
        break;
    }
    if (result == QMessageBox::Save)
        return Answer::Save;
    // Anything but Save or Discard, Escape included, counts as Cancel.
    return result == QMessageBox::Discard ? Answer::Discard : Answer::Cancel;
}

std::optional<QString> QtServices::InputBox(const QString& title, const QString& prompt,
                                            const QString& defaultText, bool masked)
{
    const Lib::LongStep::Pause pause;
    bool ok = false;
    const QString text =
        QInputDialog::getText(Windows::Topmost(), title, prompt,
                              masked ? QLineEdit::Password : QLineEdit::Normal, defaultText, &ok);
    // A cancelled dialog gives nullopt, unlike an empty text accepted with OK.
    if (!ok)
        return std::nullopt;
    return text;
}

QString QtServices::OpenFileDialog(const QString& title, const QString& folder,
                                   const QString& filter)
{
    const Lib::LongStep::Pause pause;
    return QFileDialog::getOpenFileName(Windows::Topmost(), title, folder, filter);
}

QString QtServices::SaveFileDialog(const QString& title, const QString& suggestedPath,
                                   const QString& filter)
{
    const Lib::LongStep::Pause pause;
    return QFileDialog::getSaveFileName(Windows::Topmost(), title, suggestedPath, filter);
}

QString QtServices::FolderDialog(const QString& title, const QString& folder)
{
    const Lib::LongStep::Pause pause;
    return QFileDialog::getExistingDirectory(Windows::Topmost(), title, folder);
}

bool QtServices::OpenWithAssociatedProgram(const QString& urlOrFile)
{
    // A path that exists becomes a file URL, so its blanks and special characters need no
    // escaping. Any other text must parse as a strict URL, or nothing is opened and false is
    // returned.
    const QUrl url = QFileInfo::exists(urlOrFile) ? QUrl::fromLocalFile(urlOrFile)
                                                  : QUrl(urlOrFile, QUrl::StrictMode);
    return url.isValid() && QDesktopServices::openUrl(url);
}

bool QtServices::SetClipboardText(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    // The clipboard is read back after setting, so false also means the text did not arrive as
    // given.
    clipboard->setText(text);
    return clipboard->text() == text;
}

QString QtServices::ClipboardText()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text() : QString();
}

QDateTime QtServices::Now()
{
    return QDateTime::currentDateTime();
}

void QtServices::EndProcess(int exitCode)
{
    // _exit runs no atexit handlers or destructors and flushes no stdio buffers, so every C stream
    // is flushed first. Only the low 8 bits of the code reach the parent process: 256 arrives as
    // 0.
    std::fflush(nullptr);
    ::_exit(exitCode & 0xff);
}

} // namespace Platform
