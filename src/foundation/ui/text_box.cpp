#include "foundation/ui/text_box.h"
#include "foundation/ui/entry_guard.h"

#include <QKeyEvent>
#include <QMimeData>

namespace Lib {

TextBox::TextBox(QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setTabChangesFocus(true);
}

void TextBox::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+Tab is the one way to type a tab character here.
    if (event->key() == Qt::Key_Tab && event->modifiers() == Qt::ControlModifier && !isReadOnly()) {
        insertPlainText(QStringLiteral("\t"));
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void TextBox::insertFromMimeData(const QMimeData* source)
{
    QTextEdit::insertFromMimeData(StorableMimeData(source).get());
}

} // namespace Lib
