/*
 * Gives line fields focus-out tidying and upper-case entry. The two tidy functions rewrite a
 * field's text only while their setting is 1. The Bind functions attach a filter, owned by the
 * field, that calls a tidy function on every loss of focus. MakeUpperCase replaces the field's
 * validator with one that upper-cases each edit.
 */
#include "foundation/ui/field_tidying.h"

#include "foundation/lib.h"
#include "foundation/settings.h"

#include <QEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QValidator>

namespace Lib {

void PropercaseField(QLineEdit* field)
{
    if (field && Settings::Current().PropercaseStrings == 1) {
        // The rewrite is made with the field's signals blocked, so it emits no textChanged or
        // textEdited.
        const QSignalBlocker blocker(field);
        field->setText(ProperCase(field->text()));
    }
}

void FormatPhoneField(QLineEdit* field)
{
    if (field && Settings::Current().FormatPhoneNumbers == 1) {
        const QSignalBlocker blocker(field);
        field->setText(FormatPhoneNumber(field->text()));
    }
}

namespace {

class FocusOutFilter final : public QObject {
public:
    // Parented to the field, so it is deleted with it; each Bind call adds one more filter, and
    // binding twice tidies twice.
    FocusOutFilter(QLineEdit* field, void (*tidy)(QLineEdit*)) : QObject(field), tidy_(tidy)
    {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut)
            tidy_(static_cast<QLineEdit*>(watched));
        // The event is never consumed, so the field still handles its own loss of focus.
        return false;
    }

private:
    void (*tidy_)(QLineEdit*);
};

class UpperCaseValidator final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        // Every input is accepted; only its letters' case is changed.
        return Acceptable;
    }
};

} // namespace

void BindPropercase(QLineEdit* field)
{
    new FocusOutFilter(field, PropercaseField);
}

void BindPhoneFormat(QLineEdit* field)
{
    new FocusOutFilter(field, FormatPhoneField);
}

void BindLostFocus(QLineEdit* field, void (*tidy)(QLineEdit*))
{
    new FocusOutFilter(field, tidy);
}

void MakeUpperCase(QLineEdit* field)
{
    // Replaces any validator the field had, a LineGuard included; GuardLineField run afterwards
    // wraps this one instead.
    field->setValidator(new UpperCaseValidator(field));
}

} // namespace Lib
