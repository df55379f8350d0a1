#include "foundation/ui/deflicker.h"
#include "foundation/ui/windows.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

namespace Deflicker {

namespace {
QHash<QString, int> modes;
QPointer<QWidget> updatingWindow;
} // namespace

void Init()
{
    modes.clear();
    modes.insert(QStringLiteral("QGroupBox"), 16);
    modes.insert(QStringLiteral("QFrame"), 1);
    modes.insert(QStringLiteral("QWidget"), 1);
    modes.insert(QStringLiteral("QSplitter"), 1);
}

int ModeOf(const QString& kind)
{
    return modes.value(kind, 1000);
}

void BeginUpdate(int window)
{
    QWidget* widget = Windows::Find(window);
    if (!widget)
        return;
    widget->setUpdatesEnabled(false);
    updatingWindow = widget;
}

void EndUpdate(bool repaint)
{
    if (!updatingWindow)
        return;
    updatingWindow->setUpdatesEnabled(true);
    if (repaint)
        updatingWindow->update();
}

// Qt already skips erasing under opaque child widgets; scheduling one update of the whole
// window paints it once. The pending events are not drained here: a drain would also take the
// program's posted notifications, which only the event loop may act on.
void Repaint(int window)
{
    if (QWidget* widget = Windows::Find(window))
        widget->update();
}

int CollectGadgets(int window, std::vector<Gadget>& list)
{
    QWidget* widget = Windows::Find(window);
    if (!widget)
        return static_cast<int>(list.size());
    list.clear();
    const auto children = widget->findChildren<QWidget*>();
    for (QWidget* child : children) {
        if (!child->isWindow())
            list.push_back({child, QString::fromLatin1(child->metaObject()->className()),
                            QRect(child->mapTo(widget, QPoint(0, 0)), child->size())});
    }
    return static_cast<int>(list.size());
}

} // namespace Deflicker
