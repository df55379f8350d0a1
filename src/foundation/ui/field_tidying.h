#pragma once

// The tidying of a field the user just left: Lib::ProperCase of its text while
// PropercaseStrings is 1, Lib::FormatPhoneNumber while FormatPhoneNumbers is 1. Neither trims.

class QLineEdit;

namespace Lib {

void PropercaseField(QLineEdit* field);
void FormatPhoneField(QLineEdit* field);
// Binds them to the field's loss of focus (names and addresses; phone and fax numbers).
void BindPropercase(QLineEdit* field);
void BindPhoneFormat(QLineEdit* field);
// Binds any tidying to the field's loss of focus.
void BindLostFocus(QLineEdit* field, void (*tidy)(QLineEdit*));
// The field turns every letter typed or pasted into its upper-case form (provinces, postal
// codes).
void MakeUpperCase(QLineEdit* field);

} // namespace Lib
