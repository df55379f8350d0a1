#pragma once

// The one set-up of a list of rows (a tree view without branches): whole rows are selected, one
// at a time, in the program's list style (Lib::StyleList), the headers as each list wants them.

class QTreeView;

namespace Lib {

struct ListLook {
    bool gridLines = false;
    // The last column takes the width that is left.
    bool stretchLastColumn = true;
    // The user may drag the columns into another order.
    bool movableColumns = false;
    // A column is never narrower than its title (in whatever language and font it is shown):
    // for lists that scroll sideways, where a wider column costs no other column its room.
    bool columnsWideAsTitles = false;
};

void SetUpList(QTreeView* list, const ListLook& look = {});

} // namespace Lib
