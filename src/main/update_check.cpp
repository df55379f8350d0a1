/*
 * Checks the maker's web server for a newer release: CheckForUpdate downloads the version file
 * into a temporary file, reads its first line as the version and the remaining lines as notes, and
 * compares that version with the running one. Each failure shows an error box and returns false;
 * true means the check finished, whatever it found. When the server's version is newer,
 * ShowUpdateInfo opens a single registered window holding the notes section for the current
 * language, closing an earlier one first. Versions are three dot-separated runs of digits,
 * compared as numbers part by part.
 */
#include "main/update_check.h"
#include "foundation/languages.h"
#include "foundation/program_info.h"
#include "foundation/settings.h"
#include "foundation/ui/lib_widgets.h"
#include "foundation/ui/long_step.h"
#include "foundation/ui/windows.h"
#include "main/download.h"
#include "platform/platform.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryFile>
#include <QTextStream>
#include <QVBoxLayout>

namespace Main {

namespace {

// Sent as the user agent of the download request.
const char* const UserAgent = "Mozilla/5.0 Gecko/41.0 Firefox/41.0";

void ShowError(const QString& text)
{
    Platform::ShowMessage(Languages::Language("Shared", "Error"), text, Platform::Icon::Error);
}

void ShowInformation(const QString& text)
{
    Platform::ShowMessage(Languages::Language("Shared", "Information"), text,
                          Platform::Icon::Information);
}

// Tests shorten the time limit through the environment.
Download::Limits DownloadLimits()
{
    Download::Limits limits;
    bool ok = false;
    // Only a whole positive number of seconds replaces the total limit ("30s" fails and keeps the
    // defaults); the connect limit is lowered to it when longer, so 5 gives 5 for both at most.
    const long seconds = qEnvironmentVariable("TANDREVO_UPDATE_TIMEOUT").toLong(&ok);
    if (ok && seconds > 0) {
        limits.totalTimeoutSeconds = seconds;
        limits.connectTimeoutSeconds = std::min(limits.connectTimeoutSeconds, seconds);
    }
    return limits;
}

// Trailing slashes are stripped from the base, so exactly one slash separates the base from the
// file.
QString DownloadAddress(const QString& versionFile)
{
    QString base = ProgramInfo().MakerURL;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QLatin1Char('/') + versionFile;
}

// ASCII digits only; an empty run is refused, which is what rejects "1..3".
bool AllDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

bool ValidVersionString(const QString& version)
{
    const QStringList parts = version.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return false;
    for (const QString& part : parts)
        if (!AllDigits(part))
            return false;
    return true;
}

// Only the first three parts count. "1.10.0" against "1.9.0": after the equal first parts, "10" is
// longer than "9", so the result is 1; "007" and "7" are equal.
int CompareVersions(const QString& a, const QString& b)
{
    const QStringList left = a.split(QLatin1Char('.'));
    const QStringList right = b.split(QLatin1Char('.'));
    for (int i = 0; i < 3; ++i) {
        // Compared as numbers of any length: leading zeros dropped, then length, then digits.
        QString x = left.value(i), y = right.value(i);
        while (x.size() > 1 && x.startsWith(QLatin1Char('0')))
            x.remove(0, 1);
        while (y.size() > 1 && y.startsWith(QLatin1Char('0')))
            y.remove(0, 1);
        if (x.size() != y.size())
            return x.size() < y.size() ? -1 : 1;
        // Once the lengths match, digit-by-digit order is numeric order.
        if (const int order = x.compare(y); order != 0)
            return order < 0 ? -1 : 1;
    }
    return 0;
}

bool CheckForUpdate()
{
    return CheckForUpdate(QString::fromLatin1(UpdateVersionFile));
}

bool CheckForUpdate(const QString& versionFile)
{
    const Lib::LongStep step;
    const QString address = DownloadAddress(versionFile);
    // A file of our own in the temporary folder: unique, and removed on every path.
    QString localPath;
    {
        // QTemporaryFile swaps the XXXXXX for unique characters; auto-remove is off, so the file
        // outlives this block for the download to write into.
        QTemporaryFile reserve(Platform::TempFolder() +
                               QStringLiteral("/tandrevo_version-XXXXXX.txt"));
        reserve.setAutoRemove(false);
        // "(1)" marks a failure before or during the download, "(2)" a download that left no
        // content.
        if (!reserve.open()) {
            ShowError(Languages::Language("Main", "UpdateCheckFailed") + QStringLiteral(" (1)\n") +
                      address);
            return false;
        }
        localPath = reserve.fileName();
    }
    // From here on, every return removes the downloaded file.
    struct RemoveOnExit {
        QString path;
        ~RemoveOnExit() { QFile::remove(path); }
    } removeOnExit{localPath};

    QString failure;
    if (!Download::ToFile(address, localPath, QString::fromLatin1(UserAgent), DownloadLimits(),
                          &failure)) {
        ShowError(Languages::Language("Main", "UpdateCheckFailed") + QStringLiteral(" (1)\n") +
                  address + QLatin1Char('\n') + failure);
        return false;
    }

    const QFileInfo info(localPath);
    // A download that reported success but left no file, a folder or an empty file is refused.
    if (!info.exists() || info.isDir() || info.size() == 0) {
        ShowError(Languages::Language("Main", "UpdateCheckFailed") + QStringLiteral(" (2)"));
        return false;
    }

    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowError(Languages::Language("Main", "UpdateReadFailed"));
        return false;
    }
    QTextStream in(&file);
    // Read as UTF-8 with no detection, so a byte-order mark is stripped by hand below.
    in.setEncoding(QStringConverter::Utf8);
    in.setAutoDetectUnicode(false);
    QString firstLine = in.readLine();
    if (firstLine.startsWith(QChar(0xFEFF)))
        firstLine.remove(0, 1);
    const QString version = firstLine.trimmed();
    QString notes;
    // Each further line gains a leading blank and a line break: the lines "a" and "b" give " a\n
    // b\n".
    while (!in.atEnd())
        notes += QLatin1Char(' ') + in.readLine() + QLatin1Char('\n');
    file.close();

    if (!ValidVersionString(version)) {
        ShowError(Languages::Language("Main", "UpdateBadVersion"));
        return false;
    }
    // Only blanks count as empty here: an empty line after the version is content.
    QString blanksRemoved = notes;
    // Only spaces are stripped: a version line followed by one empty line gives notes " \n", which
    // leaves "\n" and passes; a version line alone gives empty notes and the blank-file error.
    while (blanksRemoved.startsWith(QLatin1Char(' ')))
        blanksRemoved.remove(0, 1);
    while (blanksRemoved.endsWith(QLatin1Char(' ')))
        blanksRemoved.chop(1);
    if (blanksRemoved.isEmpty()) {
        ShowError(Languages::Language("Main", "UpdateBlankFile") + QLatin1Char('\n') + address);
        return false;
    }

    // The update message appears only when the running version is older; an equal or newer one is
    // reported as current.
    if (CompareVersions(ProgramInfo().ProductVersion, version) < 0) {
        ShowInformation(Languages::Language("Main", "UpdateAvailable"));
        ShowUpdateInfo(notes);
    } else {
        ShowInformation(Languages::Language("Main", "UpdateCurrent"));
    }
    return true;
}

// The markers match case-insensitively ("<EN>" or "<en>"), and the closing one is searched only
// after the opening one. The whole notes are returned when either marker is missing, and only the
// first section counts.
QString NotesForLanguage(const QString& notes, const QString& language)
{
    const QString opening = QLatin1Char('<') + language + QLatin1Char('>');
    const QString closing = QStringLiteral("</") + language + QLatin1Char('>');
    const qsizetype start = notes.indexOf(opening, 0, Qt::CaseInsensitive);
    if (start < 0)
        return notes;
    const qsizetype textStart = start + opening.size();
    const qsizetype end = notes.indexOf(closing, textStart, Qt::CaseInsensitive);
    if (end < 0)
        return notes;
    return notes.mid(textStart, end - textStart);
}

void ShowUpdateInfo(const QString& notes)
{
    // Any update window already registered is closed first, so only one stays open.
    CloseUpdateInfoWindow();
    auto* window = new QWidget(Windows::Find(Windows::Main),
                               Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setObjectName(QStringLiteral("UpdateInfoWindow"));
    window->setWindowTitle(Languages::Language("Main", "UpdateInfo"));
    window->setFixedSize(600, 300);
    window->setFont(Lib::FontNormal());

    auto* area = new QScrollArea(window);
    area->setObjectName(QStringLiteral("UpdateNotesArea"));
    area->setGeometry(10, 10, 580, 280);
    area->setFrameShape(QFrame::StyledPanel);
    area->setFrameShadow(QFrame::Sunken);
    // The arrow steps scroll one pixel at a time.
    area->verticalScrollBar()->setSingleStep(1);

    auto* label = new QLabel;
    label->setObjectName(QStringLiteral("UpdateNotesLabel"));
    // Plain text, so markers or markup in the notes are shown as written.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, QColor(0xDD, 0xF1, 0xE8));
    label->setPalette(palette);
    label->setText(NotesForLanguage(notes, Settings::Current().Language));
    // The label has a fixed 560 by 1000 pixels inside the 580-wide area, which scrolls over it.
    label->setFixedSize(560, 1000);
    area->setWidget(label);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        // Shifting by half the 600 by 300 window puts its corner there, so its centre sits on the
        // centre of the available area.
        window->move(available.center() - QPoint(300, 150));
    }
    // Registered so that CloseUpdateInfoWindow and the next ShowUpdateInfo find it.
    Windows::Register(Windows::UpdateInformation, window);
    window->show();
}

void CloseUpdateInfoWindow()
{
    if (QWidget* window = Windows::Find(Windows::UpdateInformation)) {
        // Unregistered before closing; WA_DeleteOnClose then deletes the window.
        Windows::Unregister(Windows::UpdateInformation);
        window->close();
    }
}

} // namespace Main
