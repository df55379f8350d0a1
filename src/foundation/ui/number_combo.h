#pragma once

// A drop-down of numbers (hours, minutes, a duration, a font size) read from the keyboard as a
// person means them: the digits typed one after another are one number, and a short pause
// starts the next, as a drop-down's search by typing does. The item of that number is chosen,
// whatever blanks or zeros its text leads with ("9" is "09", "50" is " 50", and "45" is never
// "450"). A number the list does not hold is refused with a message, and the box keeps the
// item it had before the number was begun.

#include <QList>
#include <QString>

#include <cstdint>

class QComboBox;

namespace Lib {

// Makes the box read typed digits so, open or closed; its items and what they hold stay.
void ReadTypedNumbers(QComboBox* box);

// What the digits typed so far choose among the numbers of the items (-1: an item that is no
// number): the first item of that number, when there is one (`final` when no further digit
// could reach another); else, when further digits could still reach one, a wait; else a
// refusal.
struct TypedNumberChoice {
    enum Kind { Select, Wait, Refuse };
    Kind kind = Refuse;
    int index = -1;
    bool final = false;
};
TypedNumberChoice ChooseTypedNumber(const QList<int64_t>& numbers, const QString& digits);

// The number an item's text stands for (blanks and leading zeros allowed); -1 for any other.
int64_t ItemNumber(const QString& text);

// Why the digits were refused, naming what the list holds: its first and last number, and its
// step when the numbers go in even steps larger than one.
QString TypedNumberRefusal(const QList<int64_t>& numbers, const QString& digits);

} // namespace Lib
