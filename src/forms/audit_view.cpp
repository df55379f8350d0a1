/*
 * Builds the audit tab of a record window and fills it. BuildAuditView makes a grey container with
 * three bordered frames: the creation and modification stamps as read-only labelled fields, and
 * the history grid. It stores the widgets in an AuditView and installs a page resize handler that
 * lays out all three again and splits the grid's spare width between the old and new content
 * columns. HistoryHeading and FillAuditGrid supply the heading text and the rows for the current
 * record, and PaintRow gives the rows alternating backgrounds.
 */
#include "forms/audit_view.h"

#include "forms/record_form_window.h"
#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/ui/lib_widgets.h"
#include "foundation/ui/list_setup.h"

#include <QBrush>
#include <QColor>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QTreeWidget>

#include <algorithm>

namespace RecordForm {

QFrame* GreyFrame(QWidget* parent, const char* name)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    // Without auto-fill, the palette's Window colour would not be painted behind the frame.
    frame->setAutoFillBackground(true);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, QColor(0xDE, 0xDE, 0xDE));
    frame->setPalette(palette);
    return frame;
}

namespace {

QLabel* Heading(QWidget* parent, const char* name, const char* key)
{
    auto* label = new QLabel(Languages::Language("Shared", key), parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(Lib::FontBoldLarge());
    // Fixed at the top left of its frame; the resize handler widens the history heading later.
    label->setGeometry(20, 10, 300, 20);
    return label;
}

QLineEdit* LabelledField(QWidget* frame, const char* labelName, const char* labelKey,
                         const char* fieldName, int y)
{
    auto* label = new QLabel(Languages::Language("Shared", labelKey), frame);
    label->setObjectName(QLatin1String(labelName));
    label->setFont(Lib::FontNormal());
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The label sits 3 px lower than its field and ends 10 px before the field's x of 230.
    label->setGeometry(20, y + 3, 200, 25);
    auto* field = new QLineEdit(frame);
    field->setObjectName(QLatin1String(fieldName));
    field->setFont(Lib::FontNormal());
    field->setReadOnly(true);
    field->setGeometry(230, y, 250, 25);
    return field;
}

QFrame* StampFrame(QWidget* parent, const char* name, const char* headingName,
                   const char* headingKey, QLabel** heading = nullptr)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFrameShape(QFrame::StyledPanel);
    QLabel* label = Heading(frame, headingName, headingKey);
    // The heading is handed out only when asked for; the history frame needs it so the resize
    // handler can widen it.
    if (heading)
        *heading = label;
    return frame;
}

} // namespace

QColor RowColour(int row)
{
    // Row 0 and every other even row is pale blue; odd rows are white.
    return row % 2 == 0 ? QColor(0xE6, 0xF0, 0xFA) : QColor(0xFF, 0xFF, 0xFF);
}

void PaintRow(QTreeWidgetItem* item, int row)
{
    // Two brushes shared by every cell: a brush made per cell costs more than the cell's text.
    static const QBrush brushes[] = {QBrush(RowColour(0)), QBrush(RowColour(1))};
    const QBrush& brush = brushes[row % 2];
    for (int column = 0; column < item->columnCount(); ++column)
        item->setBackground(column, brush);
}

void MakeReportList(QTreeView* list)
{
    Lib::SetUpList(list);
    list->setFont(Lib::FontNormal());
}

AuditView* BuildAuditView(Page* page)
{
    auto* view = new AuditView;
    // Created directly on the page. The frames are its children, so their geometry is relative to
    // the container.
    QFrame* container = GreyFrame(page, "AuditContainer");
    view->container = container;

    QFrame* creation = StampFrame(container, "CreationFrame", "CreationHeading", "RecordCreation");
    view->createdOn =
        LabelledField(creation, "CreationTSLabel", "CreationTS", "CreatedOnField", 50);
    view->createdBy =
        LabelledField(creation, "CreationUserLabel", "CreationUser", "CreatedByField", 90);

    QFrame* modification =
        StampFrame(container, "ModificationFrame", "ModificationHeading", "RecordModification");
    view->modifiedOn =
        LabelledField(modification, "ModificationTSLabel", "ModificationTS", "ModifiedOnField", 50);
    view->modifiedBy = LabelledField(modification, "ModificationUserLabel", "ModificationUser",
                                     "ModifiedByField", 90);

    QFrame* history = StampFrame(container, "HistoryFrame", "HistoryHeading", "RecordHistory",
                                 &view->historyHeading);
    view->historyFrame = history;
    QLabel* historyHeading = view->historyHeading;
    auto* grid = new QTreeWidget(history);
    grid->setObjectName(QStringLiteral("AuditGrid"));
    MakeReportList(grid);
    grid->setHeaderLabels(
        {Languages::Language("Shared", "AuditID"),
         Languages::Language("Shared", "Timestamp") + QStringLiteral(" *"),
         Languages::Language("Shared", "User"), Languages::Language("Shared", "ColumnName"),
         Languages::Language("Shared", "OldContent"), Languages::Language("Shared", "NewContent")});
    view->grid = grid;

    // The handler captures the widgets by pointer. They live in the page's widget tree, which also
    // holds this handler.
    page->onResize = [container, creation, modification, history, historyHeading, grid](int iw,
                                                                                        int ih) {
        container->setGeometry(0, 0, iw, ih);
        creation->setGeometry(10, 10, iw - 20, 120);
        modification->setGeometry(10, 140, iw - 20, 120);
        // The history frame takes everything below the two 120 px stamp frames and stops 10 px
        // above the bottom.
        history->setGeometry(10, 270, iw - 20, ih - 280);
        // Wide enough for the record's name after the heading.
        historyHeading->setGeometry(20, 10, std::max(300, history->width() - 40), 20);
        const int gridWidth = history->width() - 20;
        grid->setGeometry(10, 40, gridWidth, history->height() - 50);
        const int fixed[4] = {70, 150, 110, 120};
        // The four fixed columns take 450 px and 4 px more are held back; the two content columns
        // share what is left. Example: an 800 px page makes the history frame 780 px wide and the
        // grid 760, so rest = (760 - 4 - 450) / 2 = 153.
        const int rest = (gridWidth - 4 - fixed[0] - fixed[1] - fixed[2] - fixed[3]) / 2;
        for (int column = 0; column < 4; ++column)
            grid->setColumnWidth(column, fixed[column]);
        grid->setColumnWidth(4, rest);
        grid->setColumnWidth(5, rest);
    };
    return view;
}

QString HistoryHeading(int64_t id, const QString& name)
{
    QString heading = Languages::Language("Shared", "RecordHistory");
    // An ID below 0 means there is no current record, so the plain heading is returned.
    if (id < 0)
        return heading;
    heading += QStringLiteral(": ");
    // A name with spaces around it is trimmed. A blank name leaves only the ID part, so ID 12
    // gives the heading, a colon, then (ID 12).
    if (!name.trimmed().isEmpty())
        heading += name.trimmed() + QLatin1Char(' ');
    return heading + QStringLiteral("(") + Languages::Language("Shared", "ID") + QLatin1Char(' ') +
           QString::number(id) + QLatin1Char(')');
}

void FillAuditGrid(QTreeWidget* grid, const std::vector<AuditRecord>& records)
{
    // clear() deletes the earlier items, so the rows are rebuilt from scratch in record order.
    grid->clear();
    int row = 0;
    for (const AuditRecord& record : records) {
        auto* item =
            new QTreeWidgetItem(grid, {QString::number(record.ID), record.Timestamp, record.User,
                                       record.ColumnName, record.OldContent, record.NewContent});
        // The running index decides the colour, not the record ID, so the rows alternate however
        // the IDs run.
        PaintRow(item, row++);
    }
}

} // namespace RecordForm
