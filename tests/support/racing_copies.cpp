/*
 * Runs a second copy of a test program as a child process that races the parent on a database in a
 * folder of its own. The parent builds the folder, starts the child with the folder and step in
 * its environment, waits for a mark, writes go and reads what the child reported. The child reads
 * its step, prints marks, waits for go and reports each shown box and line. It prints those in
 * hex, so a text with line feeds stays on one line of output.
 */
#include "support/racing_copies.h"

#include "support/home.h"
#include "support/sync_log.h"
#include "support/write_kill.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace TestSupport {

namespace {

const char* StoredMark = "race: stored";
const char* BoxMark = "race: box ";
const char* ShownMark = "race: shown ";

const Platform::ScriptedServices* copysDesktop = nullptr;

// Used as the flush hook: at the first flush of a file whose path holds "/.Invoice_", it reports
// the boxes as stored and ends the process with code 0 at once, running no destructors or exit
// handlers.
void EndAtAnInvoicePdf(const QString& path)
{
    if (!path.contains(QStringLiteral("/.Invoice_")) || !copysDesktop)
        return;
    TellBoxes(*copysDesktop, true);
    std::_Exit(0);
}

} // namespace

QString RaceDatabaseIn(const QString& folder)
{
    return folder + QStringLiteral("/Tandrevo.DB3");
}

QString RaceOutputIn(const QString& folder)
{
    return folder + QStringLiteral("/out/");
}

QString RaceFolder(const QString& file, const QString& what, int race)
{
    const QString folder = MakeFolder(QStringLiteral("%1-%2").arg(what).arg(race));
    EXPECT_TRUE(QDir().mkpath(RaceOutputIn(folder)));
    EXPECT_TRUE(QFile::copy(file, RaceDatabaseIn(folder)));
    return folder;
}

QString Joined(const std::vector<QString>& boxes)
{
    return QStringList(boxes.begin(), boxes.end()).join(QStringLiteral("\n--\n"));
}

RacingCopy::RacingCopy(const QString& test, const QString& folder, const char* step)
    : process_(StartChildTest(test, {{QLatin1String(RaceFolderVariable), folder},
                                     {QLatin1String(RaceStepVariable), QLatin1String(step)}}))
{
}

RacingCopy::~RacingCopy()
{
    if (process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished();
    }
}

bool RacingCopy::Said(const char* mark)
{
    // Collects output until the mark appears; gives up when no output comes for 60 seconds.
    while (!output_.contains(mark) && process_->waitForReadyRead(60000))
        output_ += process_->readAll();
    return output_.contains(mark);
}

void RacingCopy::Go()
{
    // The line feed ends the line AwaitGo's fgets is waiting for.
    process_->write("go\n");
    process_->waitForBytesWritten();
}

Told RacingCopy::Finish()
{
    EXPECT_TRUE(process_->waitForFinished(60000)) << "the copy did not end";
    output_ += process_->readAll();
    EXPECT_EQ(process_->exitStatus(), QProcess::NormalExit) << output_.toStdString();
    EXPECT_EQ(process_->exitCode(), 0) << output_.toStdString();
    Told told;
    for (const QByteArray& line : output_.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        // Lines are trimmed, so a carriage return or blanks around a mark do not hide it.
        if (trimmed == StoredMark)
            told.stored = true;
        else if (trimmed.startsWith(BoxMark))
            told.boxes.push_back(
                QString::fromUtf8(QByteArray::fromHex(trimmed.mid(qstrlen(BoxMark)))));
        else if (trimmed.startsWith(ShownMark))
            told.shown.push_back(
                QString::fromUtf8(QByteArray::fromHex(trimmed.mid(qstrlen(ShownMark)))));
    }
    return told;
}

std::optional<CopyStep> StepOfThisCopy()
{
    const QString folder = qEnvironmentVariable(RaceFolderVariable);
    const QStringList step = qEnvironmentVariable(RaceStepVariable).split(QLatin1Char(':'));
    // The step must hold exactly one colon, as in "a:b"; otherwise this is not a racing copy.
    if (folder.isEmpty() || step.size() != 2)
        return std::nullopt;
    return CopyStep{folder, step[0], step[1]};
}

void SayMark(const char* mark)
{
    std::printf("%s\n", mark);
    // Flushed at once so the parent sees the mark while this copy waits for go.
    std::fflush(stdout);
}

bool AwaitGo()
{
    char go[8] = {};
    return std::fgets(go, sizeof go, stdin) != nullptr;
}

void TellBoxes(const Platform::ScriptedServices& desktop, bool stored)
{
    for (const Platform::ScriptedServices::ShownBox& box : desktop.boxes)
        std::printf("%s%s\n", BoxMark, (box.title + '\n' + box.text).toUtf8().toHex().constData());
    if (stored)
        std::printf("%s\n", StoredMark);
    std::fflush(stdout);
}

void TellShown(const QString& line)
{
    std::printf("%s%s\n", ShownMark, line.toUtf8().toHex().constData());
    std::fflush(stdout);
}

void EndAtTheFirstInvoicePdf(const Platform::ScriptedServices& desktop)
{
    copysDesktop = &desktop;
    SetFlushHook(&EndAtAnInvoicePdf);
}

} // namespace TestSupport
