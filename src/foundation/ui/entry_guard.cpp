#include "foundation/ui/entry_guard.h"

#include "foundation/languages.h"
#include "foundation/lib.h"
#include "platform/platform.h"

#include <QAbstractSpinBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QValidator>

#include <limits>

namespace Lib {

namespace {

// Qt cuts what goes beyond a field's maximum length before any validator sees it, without a
// word: the field's own maximum lies far beyond, and the guard refuses at the limit.
constexpr int BeyondAnyText = std::numeric_limits<int>::max();

bool InsideComboBox(const QWidget* widget)
{
    for (const QWidget* w = widget->parentWidget(); w; w = w->parentWidget())
        if (qobject_cast<const QComboBox*>(w))
            return true;
    return false;
}

class LineGuard final : public QValidator {
public:
    LineGuard(QLineEdit* field, QValidator* own) : QValidator(field), field_(field), own_(own)
    {
        field->installEventFilter(this);
    }

    State validate(QString& text, int& position) const override
    {
        const QString storable = StorableText(text);
        if (storable.size() != text.size()) {
            position = static_cast<int>(StorableText(text.left(position)).size());
            text = storable;
        }
        if (text.size() > MaxLineLength) {
            TellRefusal();
            return Invalid;
        }
        return own_ ? own_->validate(text, position) : Acceptable;
    }

    void fixup(QString& text) const override
    {
        if (own_)
            own_->fixup(text);
    }

protected:
    // A paste with nothing to keep leaves the field as it was: Qt's would delete the selection.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        return watched == field_ && event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste) &&
               !field_->isReadOnly() &&
               StorableText(QGuiApplication::clipboard()->text()).isEmpty();
    }

private:
    // Qt undoes a refused edit after asking here, and the program's own setText of a long text
    // is refused too but kept: the message waits until the field has settled, and is shown
    // only when the field holds what it held before (an edit was undone).
    void TellRefusal() const
    {
        if (telling_)
            return;
        telling_ = true;
        QMetaObject::invokeMethod(
            const_cast<LineGuard*>(this),
            [this] {
                telling_ = false;
                if (field_ && field_->text().size() <= MaxLineLength)
                    Platform::ShowMessage(Languages::Language("Shared", "Information"),
                                          LineTooLongText(), Platform::Icon::Information);
            },
            Qt::QueuedConnection);
    }

    QPointer<QLineEdit> field_;
    QPointer<QValidator> own_;
    mutable bool telling_ = false;
};

// The plain text of a paste or drop without what the store cannot keep; empty when it has none.
QString StorableTextOf(const QMimeData* source)
{
    return source && source->hasText() ? StorableText(source->text()) : QString();
}

} // namespace

QString LineTooLongText()
{
    return Languages::Language("Shared", "FieldTooLong").arg(Languages::WholeNumber(MaxLineLength));
}

void GuardLineField(QLineEdit* field)
{
    if (!field || dynamic_cast<const LineGuard*>(field->validator()))
        return;
    field->setMaxLength(BeyondAnyText);
    field->setValidator(new LineGuard(field, const_cast<QValidator*>(field->validator())));
}

void GuardLineFields(QWidget* window)
{
    if (!window)
        return;
    for (QLineEdit* field : window->findChildren<QLineEdit*>()) {
        if (InsideComboBox(field) || qobject_cast<QAbstractSpinBox*>(field->parentWidget()))
            continue;
        GuardLineField(field);
    }
}

bool GuardedTextEdit::MayTake(const QString&)
{
    return true;
}

bool GuardedTextEdit::canInsertFromMimeData(const QMimeData* source) const
{
    return !isReadOnly() && !StorableTextOf(source).isEmpty();
}

void GuardedTextEdit::insertFromMimeData(const QMimeData* source)
{
    const QString text = StorableTextOf(source);
    if (text.isEmpty() || isReadOnly() || !MayTake(text))
        return;
    // Only plain text is taken, rich text of the source never.
    QMimeData plain;
    plain.setText(text);
    QTextEdit::insertFromMimeData(&plain);
}

} // namespace Lib
