/*
 * Checks a session's entries before a save and shows the matching message or question for the
 * first check that fails. CheckSessionEntries runs the checks in a fixed order: future date, end
 * past midnight, overlap with another stored session on the same date, missing mandatory fields,
 * fee out of bounds, and then two yes/no questions about missing notes and an unusual hour. Each
 * failure returns its own SessionCheck value. The helpers above it trim and parse entry text and
 * build the mandatory-fields message.
 */
#include "main/session_validation.h"
#include "foundation/lib.h"

#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "foundation/session_record.h"
#include "foundation/settings.h"
#include "platform/platform.h"

namespace Main {

namespace {

QString T(const char* group, const char* key)
{
    return Languages::Language(group, key);
}

void Warn(const char* key)
{
    Platform::ShowMessage(T("Shared", "Warning"), T("Main", key), Platform::Icon::Warning);
}

bool AskYes(const char* group, const char* key)
{
    return Platform::ShowMessage(T("Shared", "Confirm"), T(group, key), Platform::Icon::None,
                                 Platform::Buttons::YesNo) == Platform::Answer::Yes;
}

bool MandatoryFieldsGiven(const SessionEntries& e)
{
    // Every duration, ID and count must be at least 1, so an hour of 0 counts as not given.
    return e.duration >= 1 && e.sessionTypeId >= 1 && e.clientCount >= 1 && e.therapistCount >= 1 &&
           e.hour >= 1;
}

} // namespace

QString TrimBlanks(const QString& text)
{
    return Lib::TrimChars(text, QStringLiteral(" "));
}

int64_t LeadingInteger(const QString& text)
{
    // Skips leading spaces only and takes one sign, then reads digits up to the first non-digit.
    // For example, "  -42min" gives -42, and text without digits gives 0.
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    int64_t value = 0;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9');
         ++i) {
        // Stops before the next digit could overflow. Once the value exceeds (INT64_MAX - 9) / 10,
        // the digits left are dropped and the digits read so far are kept.
        if (value > (INT64_MAX - 9) / 10)
            break;
        value = value * 10 + (text.at(i).unicode() - u'0');
    }
    return negative ? -value : value;
}

int FeeOutOfBoundsRow(const SessionEntries& e)
{
    // Returns the first client row whose fee FeeRefusal rejects with a non-empty text, or -1 when
    // every fee passes.
    for (size_t row = 0; row < e.clientFees.size(); ++row)
        if (!Lib::FeeRefusal(e.clientFees[row]).isEmpty())
            return static_cast<int>(row);
    return -1;
}

QString MandatoryFieldsText()
{
    const QString lf = QStringLiteral("\n");
    const QString item = QStringLiteral(" - ");
    // The client line reads "1Client" or "1Patient" depending on the UseClientNaming setting.
    const bool clientNaming = Settings::Current().UseClientNaming == 1;
    return T("Shared", "MandatoryFields") + lf + lf + item + T("Shared", "StartTime") + lf + item +
           T("Main", "NoFutureDates") + lf + item + T("Shared", "SessionType") + lf + item +
           (clientNaming ? T("Main", "1Client") : T("Main", "1Patient")) + lf + item +
           T("Main", "1Therapist") + lf + lf + T("Shared", "CorrectEntries");
}

SessionCheck CheckSessionEntries(const SessionEntries& e,
                                 const std::function<void(const QString&)>& setStatus)
{
    // Only the date counts: a session of today may be recorded at any time of the day.
    if (e.date > Platform::Today()) {
        Platform::ShowMessage(T("Main", "IllegalValue"), T("Main", "NoFutureDate"),
                              Platform::Icon::Information);
        return SessionCheck::FutureDate;
    }
    // 1440 minutes is midnight. An end of exactly 1440 passes, and any later end runs into the
    // next day.
    if (e.End() > 1440) {
        Warn("NextDay");
        return SessionCheck::NextDay;
    }
    // The session's own ID is passed so that the stored copy of a session being edited is not
    // counted as overlapping itself.
    if (SessionOverlaps(e.sessionId, e.dateText, e.Start(), e.End())) {
        Warn("OverlapDetected");
        return SessionCheck::Overlap;
    }
    if (!MandatoryFieldsGiven(e)) {
        // The status text is set only when a callback was given.
        if (setStatus)
            setStatus(QStringLiteral(" ") + T("Shared", "DataNotSaved"));
        Platform::ShowMessage(T("Shared", "InvalidData"), MandatoryFieldsText(),
                              Platform::Icon::Information);
        return SessionCheck::MissingFields;
    }
    // Refused with the text the grid's fee entry gives, so the fee is corrected there.
    if (const int row = FeeOutOfBoundsRow(e); row >= 0) {
        Platform::ShowMessage(T("Shared", "Information"),
                              Lib::FeeRefusal(e.clientFees[static_cast<size_t>(row)]),
                              Platform::Icon::Information);
        return SessionCheck::FeeOutOfBounds;
    }
    // The two questions come last, so the user is asked only about entries that pass every
    // refusal. A "no" returns a declined value.
    if (e.notes.isEmpty() && !AskYes("Main", "SaveNoNotes"))
        return SessionCheck::NoNotesDeclined;
    if ((e.hour < UsualHourFrom || e.hour > UsualHourTo) && !AskYes("Shared", "UnusualTime"))
        return SessionCheck::UnusualHourDeclined;
    return SessionCheck::Passed;
}

bool SessionOverlaps(int64_t sessionId, const QString& date, int64_t start, int64_t end)
{
    DBLib::UnitOfWork work({QStringLiteral("Main"), QStringLiteral("SessionOverlaps")});
    // When the database cannot be opened, no overlap is reported and the save goes on.
    if (!work.Open())
        return false;
    // Bounds are inclusive: a session that begins at the minute another ends overlaps it.
    const int found = DBLib::HaveRecordsFor(
        work.Connection(),
        QStringLiteral("select ID from Sessions where ID <> ?1 and Date = ?2 and "
                       "((?3 between StartMinutes and EndMinutes) or "
                       "(?4 between StartMinutes and EndMinutes) or "
                       "(?3 < StartMinutes and ?4 > EndMinutes))"),
        {DBLib::Value::Integer(sessionId), DBLib::Value::Text(date), DBLib::Value::Integer(start),
         DBLib::Value::Integer(end)});
    // The query's third condition finds a stored session lying wholly inside the new span, which
    // neither endpoint test catches. Any non-zero result counts as an overlap.
    return found != 0;
}

} // namespace Main
