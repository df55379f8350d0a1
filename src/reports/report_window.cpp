/*
 * Gives every report window its common frame, with a status bar, a body, and a button bar whose
 * clicks call the virtual ToggleAll, PrintReport and the shared OpenPDF and ShowHelp. The Add
 * helpers place panels, labels, combos, boxes, date entries and fields at fixed pixel rectangles.
 * Inputs and combos get the bold library font. file_ changes only in NameReportFile, so OpenPDF
 * and ReportFile give whatever name the last call built, however many prints came since.
 */
#include "reports/report_window.h"

#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/ui/date_entry.h"
#include "foundation/ui/lib_widgets.h"
#include "foundation/ui/long_step.h"
#include "foundation/upward_calls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ReportWindows {

void ToggleAll(int& flag, const std::vector<QCheckBox*>& boxes)
{
    // Bitwise NOT swaps 0 and -1. Any other start value would flip to another nonzero value, which
    // still reads as checked.
    flag = ~flag;
    for (QCheckBox* box : boxes) {
        // Blocked for this box only, so setting it raises no change signal, and any handler tied
        // to one box's change stays quiet.
        const QSignalBlocker blocker(box);
        box->setChecked(flag != 0);
    }
}

ReportWindow::ReportWindow(int number, const QString& module, const QString& caption, int width,
                           int height, bool toggleAll)
    : Frame({.number = number,
             .name = module + QStringLiteral("Window"),
             .caption = caption,
             .width = width,
             .height = height}),
      module_(module)
{
    AddStatusBar();
    AddBody();
    const int s = StatusHeight();

    auto* bar = new QWidget(Body());
    bar->setObjectName(QStringLiteral("ButtonBar"));
    // Sits 45 above the status bar, with 10 at each side. For height 400 and status height 20, the
    // bar spans y 335 to 370.
    bar->setGeometry(10, height - s - 45, width - 20, 35);
    bar->setAutoFillBackground(true);
    bar->setPalette(QPalette(palette().color(QPalette::Window)));
    // Each button is 80 by 25 at y 5 inside the bar. Their x values step by 80, so they touch.
    // Print's right edge (width - 30 in bar terms) is 10 inside the bar's edge.
    const auto button = [&](const char* name, int x, const char* key, const char* hint) {
        auto* b = new QPushButton(Languages::Language("Shared", key), bar);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(x, 5, 80, 25);
        b->setToolTip(Languages::Language("Shared", hint));
        return b;
    };
    // Without Toggle all, its slot at width - 350 stays empty and the other three keep their
    // places.
    if (toggleAll)
        connect(button("ToggleAllButton", width - 350, "ToggleAll", "HintToggle"),
                &QPushButton::clicked, this, [this] { ToggleAll(); });
    connect(button("OpenButton", width - 270, "Open", "OpenPDF"), &QPushButton::clicked, this,
            [this] { OpenPDF(); });
    connect(button("HelpButton", width - 190, "Help", "HintHelp"), &QPushButton::clicked, this,
            [this] { ShowHelp(); });
    QPushButton* print = button("PrintButton", width - 110, "Print", "HintPrint");
    connect(print, &QPushButton::clicked, this, [this, print] {
        // The step object wraps only the print call and is released when the lambda returns.
        const Lib::LongStep step({print});
        PrintReport();
    });
}

void ReportWindow::NameReportFile()
{
    // The title is read now, through the subclass's ReportTitle, together with the current
    // context, so later changes reach the name only at the next call.
    file_ = Reports::ReportFile(Reports::CurrentContext(), ReportTitle());
}

std::function<void(const QString&)> ReportWindow::StatusSink()
{
    // The sink holds this window's pointer, so it must not be called after the window is gone.
    return [this](const QString& text) { SetStatus(text); };
}

void ReportWindow::OpenPDF()
{
    // This window's own report, whatever another window printed meanwhile.
    Reports::OpenPDF(file_);
}

void ReportWindow::ShowHelp()
{
    Upward::ShowHelp(module_);
}

QWidget* ReportWindow::AddPanel(const char* name, int x, int y, int w, int h,
                                const QString& heading)
{
    QWidget* panel = Frame::AddPanel(Body(), QLatin1String(name), QRect(x, y, w, h));
    panel->setAutoFillBackground(true);
    panel->setPalette(QPalette(palette().color(QPalette::Window)));
    // The heading widget's name is the panel's name plus "Heading". An empty heading adds none.
    if (!heading.isEmpty())
        AddHeading(panel, QLatin1String(name) + QStringLiteral("Heading"), heading);
    return panel;
}

QLabel* ReportWindow::AddLabel(QWidget* parent, const char* name, const QString& text, int x, int y,
                               int w, int h)
{
    return Frame::AddLabel(parent, QLatin1String(name), text, QRect(x, y, w, h), std::nullopt,
                           Qt::AlignRight | Qt::AlignVCenter);
}

QComboBox* ReportWindow::AddCombo(QWidget* parent, const char* name, int x, int y, int w, int h)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->setGeometry(x, y, w, h);
    combo->setFont(Lib::FontBold());
    return combo;
}

QCheckBox* ReportWindow::AddCheck(QWidget* parent, const char* name, int x, int y)
{
    auto* box = new QCheckBox(parent);
    box->setObjectName(QLatin1String(name));
    // 15 wide and without text, so only its label names it.
    box->setGeometry(x, y, 15, 25);
    return box;
}

QDateEdit* ReportWindow::AddDate(QWidget* parent, const char* name, int x, int y)
{
    auto* date = new Lib::DateEntry(parent);
    date->setObjectName(QLatin1String(name));
    date->setGeometry(x, y, 105, 25);
    date->setFont(Lib::FontBold());
    return date;
}

QLineEdit* ReportWindow::AddField(QWidget* parent, const char* name, int x, int y, int w)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setGeometry(x, y, w, 25);
    field->setFont(Lib::FontBold());
    return field;
}

std::vector<QCheckBox*> ReportWindow::AddIncludeRows(QWidget* panel,
                                                     const std::vector<IncludeRow>& rows,
                                                     int labelX, int labelWidth, int firstY)
{
    std::vector<QCheckBox*> boxes;
    int y = firstY;
    for (const IncludeRow& row : rows) {
        // The label is 3 lower than its box so their texts line up. Labels get an empty object
        // name, and only the boxes are named. For firstY 50, the rows stand at 50, 80 and 110.
        AddLabel(panel, "", row.text, labelX, y + 3, labelWidth, 25);
        // The box column is fixed at x 260, whatever labelX and labelWidth are.
        boxes.push_back(AddCheck(panel, row.name, 260, y));
        y += 30;
    }
    return boxes;
}

} // namespace ReportWindows
