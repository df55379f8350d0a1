/*
 * Implements the desktop services on Qt widgets. Each dialog is parented to the active window and
 * run modally, and its answers are mapped back to the Platform enums. The clipboard, the clock and
 * the process end go straight to Qt or the C library.
 */
#include "platform/qt_services.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QUrl>

#include <cstdio>
#include <unistd.h>

namespace Platform {

namespace {
QMessageBox::Icon ToQt(Icon icon)
{
    switch (icon) {
    case Icon::Error:
        return QMessageBox::Critical;
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::None:
        // No icon, and any value outside the cases, falls through to NoIcon.
        break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

std::unique_ptr<QMessageBox> MakeMessageBox(const QString& title, const QString& text, Icon icon,
                                            Buttons buttons, QWidget* parent, Answer preselected)
{
    const bool question = buttons == Buttons::YesNo;
    auto box = std::make_unique<QMessageBox>(
        ToQt(icon), title, text, question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
        parent);
    // A default button is set only for the Yes/No question: a preselected No makes Enter answer
    // No, and every other preselection makes it Yes.
    if (question)
        box->setDefaultButton(preselected == Answer::No ? QMessageBox::No : QMessageBox::Yes);
    return box;
}

Answer QtServices::MessageBox(const QString& title, const QString& text, Icon icon, Buttons buttons,
                              Answer preselected)
{
    const std::unique_ptr<QMessageBox> box =
        MakeMessageBox(title, text, icon, buttons, QApplication::activeWindow(), preselected);
    const int result = box->exec();
    // An OK box answers Ok however it was closed; otherwise only the Yes button gives Yes, and any
    // other result, closing included, gives No.
    if (buttons == Buttons::Ok)
        return Answer::Ok;
    return result == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

std::optional<QString> QtServices::InputBox(const QString& title, const QString& prompt,
                                            const QString& defaultText, bool masked)
{
    bool ok = false;
    const QString text =
        QInputDialog::getText(QApplication::activeWindow(), title, prompt,
                              masked ? QLineEdit::Password : QLineEdit::Normal, defaultText, &ok);
    // ok is false when the dialog was cancelled, which returns nothing rather than the text.
    if (!ok)
        return std::nullopt;
    return text;
}

QString QtServices::OpenFileDialog(const QString& title, const QString& folder,
                                   const QString& filter)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, folder, filter);
}

QString QtServices::SaveFileDialog(const QString& title, const QString& suggestedPath,
                                   const QString& filter)
{
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, suggestedPath, filter);
}

QString QtServices::FolderDialog(const QString& title, const QString& folder)
{
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, folder);
}

bool QtServices::OpenWithAssociatedProgram(const QString& urlOrFile)
{
    // An existing path becomes a file URL. Any other text is parsed strictly as an address, and
    // one that fails to parse is never handed to the desktop.
    const QUrl url = QFileInfo::exists(urlOrFile) ? QUrl::fromLocalFile(urlOrFile)
                                                  : QUrl(urlOrFile, QUrl::StrictMode);
    return url.isValid() && QDesktopServices::openUrl(url);
}

bool QtServices::SetClipboardText(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setText(text);
    // Reading the text back confirms that the clipboard took it.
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
    // Flushes every C output stream first, since _exit skips the atexit handlers and destructors.
    // The code is masked to its low byte, so 256 ends the process with 0.
    std::fflush(nullptr);
    ::_exit(exitCode & 0xff);
}

} // namespace Platform
