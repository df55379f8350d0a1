#pragma once

// The template picker (window 213): lists the session templates and applies the chosen one to
// the session form being edited or inserted.

#include <QString>

#include <cstdint>
#include <optional>

class QTreeWidget;
class QWidget;

namespace Main {

// The values of the template row chosen in the grid.
struct TemplateChoice {
    int64_t id = 0;
    int64_t sessionTypeId = 0;
    QString durationText; // "60"
    QString startText;    // "7:05"
};

// Nothing: the form is not being edited or inserted; Declined: the user kept the entries the
// template would have replaced.
enum class TemplateApplied { Nothing, Declined, Failed, Applied };

// Opens window 213 (replacing one that is open) and loads its grid; in edit mode a warning
// that applying overwrites the session comes first.
void OpenTemplatePicker(bool editMode);
void LoadSessionTemplateGrid();
void TemplateGridDoubleClick();
// Applies the selected template and closes the picker when the session form took it.
void ApplyTemplate();
void OpenTemplatesForm();
void HelpSelectTemplate();
void CloseTemplateSelection();

// The picker's window and grid while it is open.
QWidget* TemplatePickerWindow();
QTreeWidget* TemplateGrid();

// The selected row's values; nothing when no row is selected or its ID is not a number.
std::optional<TemplateChoice> SelectedTemplate();

// "7:05" for 425 minutes.
QString TemplateStartText(int64_t startMinutes);

// Fills the session form from the template (start, duration, type, clients with their first
// fee, therapists). Entries of these that the user changed since the edit or insert began are
// replaced only when the user agrees. Failed after a reported failure to load its people.
TemplateApplied ApplyTemplateToSessionForm(const TemplateChoice& choice);

} // namespace Main
