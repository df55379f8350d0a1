#include "foundation/ui/form_entries.h"

#include "foundation/languages.h"
#include "platform/platform.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTreeWidget>

namespace RecordForm {

namespace {

// The entry of one field; nothing for a widget that takes no entries.
bool EntryOf(const QWidget* widget, QString& entry)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        entry = edit->text();
    else if (const auto* editor = qobject_cast<const QTextEdit*>(widget))
        entry = editor->toPlainText();
    else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        entry = plain->toPlainText();
    else if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        // The item's data, so a reload of the same items in another language is no change.
        entry = QString::number(combo->currentIndex()) + QLatin1Char('|') +
                combo->currentData().toString();
    else if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget))
        entry = spin->text();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(widget);
             button && button->isCheckable())
        entry = button->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    else if (const auto* grid = qobject_cast<const QTreeWidget*>(widget)) {
        QStringList rows;
        for (int row = 0; row < grid->topLevelItemCount(); ++row) {
            const QTreeWidgetItem* item = grid->topLevelItem(row);
            QStringList cells;
            for (int column = 0; column < item->columnCount(); ++column)
                cells << item->text(column);
            rows << cells.join(QLatin1Char('\t'));
        }
        entry = rows.join(QLatin1Char('\n'));
    } else
        return false;
    return true;
}

void Add(const QWidget* widget, QStringList& entries)
{
    QString entry;
    if (EntryOf(widget, entry))
        entries << widget->objectName() + QLatin1Char('=') + entry;
}

} // namespace

QStringList EntriesOf(std::initializer_list<const QWidget*> roots)
{
    QStringList entries;
    for (const QWidget* root : roots) {
        if (!root)
            continue;
        Add(root, entries);
        // Not the fields of a window of its own that a control owns, such as the calendar a
        // date entry opens.
        for (const QWidget* child : root->findChildren<QWidget*>())
            if (child->window() == root->window())
                Add(child, entries);
    }
    // A page brought to the front moves its widgets among their siblings.
    entries.sort();
    return entries;
}

bool KeepOrDropEntries(const std::function<bool()>& save, const QString& text)
{
    const QString question =
        text.isEmpty() ? Languages::Language("Shared", "UnsavedChanges") : text;
    switch (Platform::ShowMessage(Languages::Language("Shared", "Confirm"), question,
                                  Platform::Icon::Warning, Platform::Buttons::SaveDiscardCancel)) {
    case Platform::Answer::Save:
        return save();
    case Platform::Answer::Discard:
        return true;
    default:
        return false;
    }
}

} // namespace RecordForm
