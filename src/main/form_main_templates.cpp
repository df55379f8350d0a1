// The session form's side of the template picker.
#include "main/form_main.h"
#include "main/form_main_controls.h"
#include "main/template_picker.h"
#include "main/window_entry_points.h"

#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/ui/form_entries.h"
#include "foundation/ui/lib_widgets.h"
#include "foundation/ui/windows.h"
#include "platform/platform.h"

#include <QComboBox>
#include <QTreeWidget>

#include <algorithm>

namespace Main {

// Does nothing without the session window or in browse mode; the picker is told whether the form
// is in edit mode, and every other non-browse mode passes false.
void OpenTemplateSelection()
{
    if (!Ui().window || CurrentMode() == BrowseMode)
        return;
    OpenTemplatePicker(CurrentMode() == EditMode);
}

// Reloads the template grid only while the picker window is open; with it closed, the change is
// seen at the next opening.
void OnTemplatesChanged()
{
    if (Windows::IsOpen(Windows::TemplatePicker))
        LoadSessionTemplateGrid();
}

void HelpSelectTemplate()
{
    Help::ShowHelp(QStringLiteral("SelectPerson"));
}

namespace {

// The current entries of the six controls a template overwrites (hour, minute, duration, session
// type, client list, therapist list), in the same form as the entries taken when the edit or
// insert began, so the two can be compared entry by entry.
QStringList ReplacedEntries()
{
    const Controls& ui = Ui();
    return RecordForm::EntriesOf({ui.HourCombo, ui.MinuteCombo, ui.DurationCombo,
                                  ui.SessionTypeCombo, ui.ClientGrid, ui.TherapistGrid});
}

// What the last template applied put there, in the edit or insert that began with `start`.
struct AppliedTemplate {
    QStringList start;
    QStringList entries;
};
// Kept across calls; it only counts while its start equals the starting entries of the current
// edit or insert.
AppliedTemplate lastApplied;

// Whether the user changed, since the edit or insert began, what a template replaces: the
// stored session was warned about when the picker opened, another template's values are no
// typed work.
bool TemplateWouldReplaceTypedEntries()
{
    // An entry is typed work when it is in neither the starting entries nor, in the same edit, the
    // last template's entries. Example: the hour was "09" at the start, a template set "10", the
    // user chose "11": "11" is in neither list, so the question is asked.
    const QStringList& atStart = Form().EntriesAtStart();
    const bool sameEdit = lastApplied.start == atStart;
    const QStringList now = ReplacedEntries();
    return std::any_of(now.begin(), now.end(), [&](const QString& entry) {
        return !atStart.contains(entry) && !(sameEdit && lastApplied.entries.contains(entry));
    });
}

} // namespace

TemplateApplied ApplyTemplateToSessionForm(const TemplateChoice& choice)
{
    const Controls& ui = Ui();
    // A picker left open after the form went back to browse mode changes nothing.
    if (!ui.window || CurrentMode() == BrowseMode)
        return TemplateApplied::Nothing;
    // The question defaults to No; any answer but Yes leaves every field as it was.
    if (TemplateWouldReplaceTypedEntries() &&
        Platform::ShowMessage(Languages::Language("Shared", "Confirm"),
                              Languages::Language("Main", "TemplateReplaces"),
                              Platform::Icon::Warning, Platform::Buttons::YesNo,
                              Platform::Answer::No) != Platform::Answer::Yes)
        return TemplateApplied::Declined;
    // The duration items are right-justified to three characters, so "45" is looked up as " 45"; a
    // duration not in the list leaves the combo unchanged.
    const int duration =
        ui.DurationCombo->findText(choice.durationText.rightJustified(3), Qt::MatchExactly);
    if (duration >= 0)
        ui.DurationCombo->setCurrentIndex(duration);
    ShowSessionType(choice.sessionTypeId, "ApplyTemplate");
    // "9:30" splits into "9" and "30", and the hour is padded to "09"; a missing part becomes an
    // empty string through value().
    const QStringList start = choice.startText.split(QLatin1Char(':'));
    Lib::SelectItemByText(ui.HourCombo, start.value(0).rightJustified(2, QLatin1Char('0')));
    Lib::SelectItemByText(ui.MinuteCombo, start.value(1));

    // The template's id is the single parameter of both queries.
    const DBLib::Params id = {DBLib::Value::Integer(choice.id)};
    const bool clients = LoadListIconFromExpression(
        PersonList::Clients,
        QStringLiteral("select %1 from TemplateClients tc join Clients c on (tc.ClientID = c.ID) "
                       "where TemplateID = ?")
            .arg(PersonSelectList(PersonKind::Client, QStringLiteral("c"),
                                  QStringLiteral("c.Fee1Cents"))),
        id);
    const bool therapists = LoadListIconFromExpression(
        PersonList::Therapists,
        QStringLiteral("select %1 from TemplateTherapists tt join Therapists t on "
                       "(tt.TherapistID = t.ID) where TemplateID = ? order by t.LastName, "
                       "t.FirstName")
            .arg(PersonSelectList(PersonKind::Therapist, QStringLiteral("t"))),
        id);
    // Recorded even when a list failed to load, so a partly applied template still counts as the
    // template's work at the next check.
    lastApplied = {Form().EntriesAtStart(), ReplacedEntries()};
    // Failed comes after the time, duration and session type have already been changed.
    if (!clients || !therapists)
        return TemplateApplied::Failed;
    SetStatusText(0, QStringLiteral(" ") + Languages::Language("Main", "TemplateLoaded"));
    return TemplateApplied::Applied;
}

} // namespace Main
