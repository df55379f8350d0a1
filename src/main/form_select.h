#pragma once

// The person picker (window 225): chooses a client or a therapist for another window.

#include "foundation/person_entry.h"

#include <QString>

#include <cstdint>
#include <vector>

class QLineEdit;

namespace SelectPerson {

enum Kind : int { Therapists = 0, Clients = 1 };

// The values of a filter text ("id:...\nfirstname:...\nlastname:..."), names in lower case.
struct Filter {
    QString id;
    QString firstName;
    QString lastName;
};

// Opens the picker and returns at once. The chosen person is handed to the receiver as a value
// (the receiver's list adds it and re-sorts itself) or, without a receiver, goes into the three
// fields of the intake report window while that window is open.
void OpenForm_Select(int kind, PersonReceiver receiver, const QString& filterText,
                     QLineEdit* targetID, QLineEdit* targetFirstName, QLineEdit* targetLastName);
void SelectRecord();
void OpenMaintenanceForm();
void ShowHelp();
void CloseForm();
// The owner's list takes no more persons: the picker closes when it was opened for that list.
void ReleaseTarget(const void* owner);
// A choice the form it was made for cannot take (it is no longer editing): the user is told,
// and the picker stays for an edit begun now. The template picker says so too.
void TellNothingTaken();

Filter ParseFilter(const QString& filterText);
bool MatchesFilter(const PersonEntry& entry, const Filter& filter);
// Stable, by name after NameSortOrder, without regard to case.
void SortList(std::vector<PersonEntry>& list);

} // namespace SelectPerson
