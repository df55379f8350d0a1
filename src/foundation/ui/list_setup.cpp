#include "foundation/ui/list_setup.h"

#include "foundation/ui/lib_widgets.h"

#include <QHeaderView>
#include <QTreeView>

namespace Lib {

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
}

} // namespace Lib
