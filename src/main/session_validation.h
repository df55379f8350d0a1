#pragma once

// The checks a session passes before it is written, over the session form's entries.

#include <QDate>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace Main {

// The session form's entries as the checks read them.
struct SessionEntries {
    int64_t sessionId = -1; // the session being edited; -1 for a new one, which matches none
    QDate date;
    QString dateText; // 2019-09-06
    int64_t hour = 0;
    int64_t minute = 0;
    int64_t duration = 0; // minutes
    int64_t sessionTypeId = 0;
    QString notes; // blanks trimmed from both ends
    int64_t clientCount = 0;
    int64_t therapistCount = 0;
    std::vector<int64_t> clientFees; // in the client grid's order

    int64_t Start() const { return hour * 60 + minute; }
    int64_t End() const { return Start() + duration; }
};

enum class SessionCheck {
    Passed,
    FutureDate,
    NextDay,
    Overlap,
    MissingFields,
    FeeOutOfBounds,
    NoNotesDeclined,
    UnusualHourDeclined,
};

// Runs the checks in their order and stops at the first that fails, after its box or the
// user's No. setStatus receives the status-bar text of the missing-fields refusal.
SessionCheck CheckSessionEntries(const SessionEntries& entries,
                                 const std::function<void(const QString&)>& setStatus);

// The row of the first client whose fee lies outside the bounds a fee entry keeps (a fee an
// earlier version stored, taken over by the picker or kept by the session); -1 when none does.
int FeeOutOfBoundsRow(const SessionEntries& entries);

// The text of the missing-fields box (it lists every mandatory item).
QString MandatoryFieldsText();

// True when another stored session of the date touches or overlaps [start, end], or when the
// query fails; false when none does or the database cannot be opened (after the report).
bool SessionOverlaps(int64_t sessionId, const QString& date, int64_t start, int64_t end);

// The integer at the start of a text after leading blanks ("  60" gives 60); 0 when none.
int64_t LeadingInteger(const QString& text);
// The text without blanks at either end; line breaks and tabs stay.
QString TrimBlanks(const QString& text);

} // namespace Main
