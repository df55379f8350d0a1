/*
 * Sets up a tree view as a flat list of whole rows chosen one at a time, styles it and applies the
 * header choices of a ListLook. When columnsWideAsTitles is set, SetUpList attaches a TitleWidths
 * object to the header. That object widens every visible column narrower than its title. It does
 * so at once, and again when the section count, the model's header data, a model reset, or the
 * header's font, style or showing changes.
 */
#include "foundation/ui/list_setup.h"

#include "foundation/ui/lib_widgets.h"

#include <QEvent>
#include <QHeaderView>
#include <QTreeView>

namespace Lib {

namespace {

// Only ever widens: a column already wider than its title keeps its width, so user resizing
// survives later passes.
void WidenColumnsToTitles(QHeaderView* header)
{
    // With no model there are no sections to measure.
    if (!header->model())
        return;
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section))
            continue;
        // The title's width in the header's font, with its margins and any sort mark.
        const int needed = header->sectionSizeHint(section);
        if (header->sectionSize(section) < needed)
            header->resizeSection(section, needed);
    }
}

// Widens the columns again when the titles or the header's font change.
class TitleWidths final : public QObject {
public:
    // Parented to the header, so it and its connections go away with the header.
    explicit TitleWidths(QHeaderView* header) : QObject(header), header_(header)
    {
        connect(header, &QHeaderView::sectionCountChanged, this, [this] { Widen(); });
        header->installEventFilter(this);
    }

    void Widen() { WidenColumnsToTitles(header_); }

    void Follow(QAbstractItemModel* model)
    {
        // A model is connected once; one set on the view later is picked up by the next Show, font
        // or style event of the header.
        if (!model || model == followed_)
            return;
        followed_ = model;
        connect(model, &QAbstractItemModel::headerDataChanged, this, [this] { Widen(); });
        connect(model, &QAbstractItemModel::modelReset, this, [this] { Widen(); });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::Show ||
            event->type() == QEvent::StyleChange) {
            Follow(header_->model());
            Widen();
        }
        // Returns false, so the header still handles every event itself.
        return false;
    }

private:
    QHeaderView* header_;
    QAbstractItemModel* followed_ = nullptr;
};

} // namespace

void SetUpList(QTreeView* list, const ListLook& look)
{
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setAllColumnsShowFocus(true);
    list->setSortingEnabled(false);
    StyleList(list, false, look.gridLines);
    list->header()->setStretchLastSection(look.stretchLastColumn);
    list->header()->setSectionsMovable(look.movableColumns);
    if (look.columnsWideAsTitles) {
        auto* widths = new TitleWidths(list->header());
        // The model may still be null here; Follow then waits for the header's first Show.
        widths->Follow(list->model());
        widths->Widen();
    }
}

} // namespace Lib
