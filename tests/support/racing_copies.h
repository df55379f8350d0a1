#pragma once

// Two copies of the program on one file, each in a process of its own. Each copy is this test
// program started again on a disabled test of its own, which reads the folder of the file and
// its step from its environment, opens its windows, says it is ready and clicks when told to go;
// at its end it tells the boxes its desktop showed.

#include "platform/scripted_services.h"

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace TestSupport {

// The copy's environment: the folder of its file, and what it does.
inline constexpr const char* RaceFolderVariable = "TANDREVO_RACE_FOLDER";
inline constexpr const char* RaceStepVariable = "TANDREVO_RACE_STEP";
// What a copy says when its windows are open and it waits to be told to go.
inline constexpr const char* ReadyMark = "race: ready";

// The file in a race's folder, and the folder for its PDFs.
QString RaceDatabaseIn(const QString& folder);
QString RaceOutputIn(const QString& folder);
// A folder of its own for the race with a copy of the file, and its output folder.
QString RaceFolder(const QString& file, const QString& what, int race);

// What a copy said: each box its desktop showed, and whether its print reached the PDFs.
struct Told {
    std::vector<QString> boxes; // title, a line feed, text
    bool stored = false;
    std::vector<QString> shown; // what the copy said its windows show, in its order
};

// The boxes one under the other, for a failure's message.
QString Joined(const std::vector<QString>& boxes);

// A copy of the program started on the folder's file for the step: the test named
// ("Suite.DISABLED_Case") run again in a process of its own.
class RacingCopy {
public:
    RacingCopy(const QString& test, const QString& folder, const char* step);
    // A copy a failed test left waiting ends with it.
    ~RacingCopy();
    RacingCopy(const RacingCopy&) = delete;
    RacingCopy& operator=(const RacingCopy&) = delete;

    // Waits until the copy has said the mark; false when it ended first.
    bool Said(const char* mark);
    void Go();
    // Waits for its end, which must be a normal one.
    Told Finish();

private:
    std::unique_ptr<QProcess> process_;
    QByteArray output_;
};

// In the copy: the folder of its file and its step, given as "what:language" ({"what", "EN"});
// empty when the copy was not started by a race.
struct CopyStep {
    QString folder;
    QString what;
    QString language;
};
std::optional<CopyStep> StepOfThisCopy();

// In the copy: says the mark on its output at once.
void SayMark(const char* mark);
// In the copy: waits until the test says go; false when it ended first.
bool AwaitGo();
// In the copy: tells the boxes its desktop showed and, when stored, that its print reached the
// PDFs.
void TellBoxes(const Platform::ScriptedServices& desktop, bool stored);
// In the copy: tells what one of its windows shows (a field's text, a list's rows), a line.
void TellShown(const QString& line);
// In the copy: ends it as its print flushes the first invoice PDF, after telling the boxes as
// stored. The invoices are stored by then; the PDFs play no part in the race.
void EndAtTheFirstInvoicePdf(const Platform::ScriptedServices& desktop);

} // namespace TestSupport
