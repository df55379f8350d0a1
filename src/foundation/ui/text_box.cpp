#include "foundation/ui/text_box.h"

#include <QKeyEvent>

namespace Lib {

TextBox::TextBox(QWidget* parent) : GuardedTextEdit(parent)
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
    GuardedTextEdit::keyPressEvent(event);
}

} // namespace Lib
