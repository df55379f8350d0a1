#include "foundation/ui/entry_guard.h"

#include "foundation/languages.h"
#include "foundation/lib.h"
#include "platform/platform.h"

#include <QAbstractSpinBox>
#include <QComboBox>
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
    LineGuard(QLineEdit* field, QValidator* own) : QValidator(field), field_(field), own_(own) {}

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

std::unique_ptr<QMimeData> StorableMimeData(const QMimeData* source)
{
    auto storable = std::make_unique<QMimeData>();
    if (source && source->hasText())
        storable->setText(StorableText(source->text()));
    return storable;
}

} // namespace Lib
