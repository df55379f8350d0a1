// Status-bar fields: a message keeps to its field, and one too long for it stays readable.
#include "foundation/ui/lib_widgets.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QTextDocument>
#include <QToolTip>

namespace Lib {

namespace {

QRect TextRect(const QLabel* field)
{
    const int margin = field->margin();
    QRect room = field->contentsRect().adjusted(margin, margin, -margin, -margin);
    if (field->indent() > 0)
        room.adjust(field->indent(), 0, 0, 0);
    return room;
}

bool IsPlainLine(const QLabel* field)
{
    const QString text = field->text();
    return !field->wordWrap() && field->pixmap().isNull() && !text.contains(QLatin1Char('\n')) &&
           field->textFormat() != Qt::RichText &&
           !(field->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
}

// A message wider than its field, even in the smallest font the fitting gives it, is drawn as
// its start and its end around an ellipsis: a path keeps its first folders and the file's name.
// Pointed at, the field shows the whole message.
class CutInTheMiddle final : public QObject {
public:
    explicit CutInTheMiddle(QLabel* field) : QObject(field), field_(field) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!field_ || watched != field_)
            return false;
        if (event->type() == QEvent::Paint) {
            const QString shown = StatusFieldShows(field_);
            if (shown == field_->text())
                return false;
            QPainter painter(field_);
            field_->style()->drawItemText(
                &painter, TextRect(field_),
                int(QStyle::visualAlignment(field_->layoutDirection(), field_->alignment())),
                field_->palette(), field_->isEnabled(), shown, field_->foregroundRole());
            return true;
        }
        if (event->type() == QEvent::ToolTip && field_->toolTip().isEmpty()) {
            if (StatusFieldShows(field_) != field_->text())
                QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), field_->text(),
                                   field_);
            else
                QToolTip::hideText();
            return true;
        }
        return false;
    }

private:
    QPointer<QLabel> field_;
};

} // namespace

void KeepStatusFieldWidth(QLabel* field)
{
    if (!field)
        return;
    field->setMinimumWidth(1);
    field->setSizePolicy(QSizePolicy::Ignored, field->sizePolicy().verticalPolicy());
    field->installEventFilter(new CutInTheMiddle(field));
}

QString StatusFieldShows(const QLabel* field)
{
    if (!field)
        return {};
    const QString text = field->text();
    if (!IsPlainLine(field))
        return text;
    const QFontMetrics metrics(field->font());
    const int room = TextRect(field).width();
    if (metrics.horizontalAdvance(text) <= room)
        return text;
    return metrics.elidedText(text, Qt::ElideMiddle, room);
}

} // namespace Lib
