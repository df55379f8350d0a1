#pragma once

// The person picker (window 225): chooses a client or a therapist for another window.

#include "foundation/person_entry.h"

#include <QString>

#include <cstdint>
#include <vector>

class QLineEdit;
class QTreeWidget;

namespace SelectPerson {

enum Kind : int { Therapists = 0, Clients = 1 };

// The values of a PersonFilter text ("id:...\nfirstname:...\nlastname:..."), names in lower case.
struct Filter {
    QString id;
    QString firstName;
    QString lastName;
};

// Opens the picker and returns at once. The chosen person goes into targetGrid (a row at the
// end, then the grid is re-sorted) or, without a grid, into the three fields of the intake
// report window while that window is open.
void OpenForm_Select(int kind, QTreeWidget* targetGrid, const QString& filterText,
                     QLineEdit* targetID, QLineEdit* targetFirstName, QLineEdit* targetLastName);
void SelectRecord();
void OpenMaintenanceForm();
void ShowHelp();
void CloseForm();
// The caller's grid takes no more persons: the picker closes when it was opened for that grid.
void ReleaseTarget(QTreeWidget* grid);
// Re-sorts a caller's person grid by name; each row keeps its texts and data.
void ResortGrid(QTreeWidget* grid);

Filter ParseFilter(const QString& filterText);
bool MatchesFilter(const PersonEntry& entry, const Filter& filter);
// Stable, by name after NameSortOrder, without regard to case.
void SortList(std::vector<PersonEntry>& list);

} // namespace SelectPerson
