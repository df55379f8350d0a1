#include "invoicing/form_invoicing.h"

#include "foundation/file_seen.h"
#include "foundation/languages.h"
#include "foundation/ui/date_entry.h"
#include "foundation/ui/lib_widgets.h"
#include "foundation/ui/long_step.h"
#include "foundation/ui/windows.h"
#include "foundation/upward_calls.h"
#include "invoicing/form_prepare_invoices.h"
#include "invoicing/invoice_preparation.h"
#include "invoicing/invoice_printing.h"
#include "invoicing/invoice_reprint.h"
#include "invoicing/invoicing_state.h"
#include "invoicing/invoicing_widgets.h"
#include "invoicing/unwritten_pdfs.h"
#include "platform/platform.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>

namespace Invoicing {

namespace {

QString T(const char* group, const char* key)
{
    return Languages::Language(group, key);
}

struct Controls {
    QPointer<QWidget> window;
    QPointer<QStatusBar> status;
    QPointer<QDateEdit> prepareDate;
    QPointer<QDateEdit> printDate;
    QPointer<QLineEdit> reprintNumber;
};
Controls controls;

// What closing the window undoes, however it is closed.
void Forget()
{
    if (!controls.window)
        return;
    controls = {};
}

QDateEdit* MakeDatePicker(QWidget* panel, const QString& name)
{
    auto* picker = new Lib::DateEntry(Platform::Today(), panel);
    picker->setObjectName(name);
    picker->setGeometry(260, 40, 105, 25);
    picker->setFont(Lib::FontBold());
    return picker;
}

// One of the three panels: a title, a label and a button; the field comes from the caller.
QWidget* MakeActionPanel(QWidget* parent, const QString& prefix, int y, int height,
                         const QString& title, const QString& label, const QString& button,
                         const QString& tooltip, void (*action)())
{
    QWidget* panel =
        MakePanel(parent, prefix + QStringLiteral("Panel"), 10, y, parent->width() - 20, height);
    MakeLabel(panel, prefix + QStringLiteral("Title"), title, 20, 10, 300, 25,
              Lib::FontBoldLarge());
    MakeLabel(panel, prefix + QStringLiteral("Label"), label, 30, 43, 220, 25, Lib::FontNormal(),
              true);
    QPushButton* run =
        MakeButton(panel, prefix + QStringLiteral("Button"), button, tooltip, 380, 40, 190, 25);
    QObject::connect(run, &QPushButton::clicked, run, [action] { action(); });
    return panel;
}

// The step's own button, greyed out while it works.
QWidget* StepButton(const char* name)
{
    return controls.window ? controls.window->findChild<QWidget*>(QLatin1String(name)) : nullptr;
}

// The currency and the country as stored at the moment of a run: a currency entered under
// Lookups while the window is open counts at once.
InvoicingData CurrentData()
{
    return LoadInvoicingData().value_or(InvoicingData());
}

} // namespace

void OpenForm_Invoicing()
{
    if (Windows::BringToFront(Windows::Invoicing))
        return;
    // Invoices a print numbered but did not write are told, and written on the user's word,
    // before the window is built, which then opens above the boxes instead of behind them.
    const std::vector<int64_t> unwritten = TellUnwrittenInvoices();
    BuildWindow(0, 0, 600, 360);
    if (!unwritten.empty() && controls.reprintNumber)
        controls.reprintNumber->setText(QString::number(unwritten.front()));
}

void BuildWindow(int, int, int width, int height)
{
    Windows::Frame* window = MakeWindow(Windows::Invoicing, QStringLiteral("InvoicingWindow"),
                                        T("Invoicing", "WindowCaption"), width, height, true);
    controls.window = window;
    OnClose(window, Forget);

    controls.status = MakeStatusBar(window, 3, 300);
    SetStatus(controls.status, 0, QStringLiteral(" ..."));

    QWidget* prepare =
        MakeActionPanel(window, QStringLiteral("Prepare"), 10, 80, T("Invoicing", "WindowCaption"),
                        T("Invoicing", "ToFromDate"), T("Invoicing", "PrepareInvoices"),
                        T("Invoicing", "HintGenerate"), [] { PrepareInvoices(); });
    controls.prepareDate = MakeDatePicker(prepare, QStringLiteral("PrepareDate"));

    QWidget* print =
        MakeActionPanel(window, QStringLiteral("Print"), 100, 80, T("Invoicing", "Printing"),
                        T("Invoicing", "ToFromDate"), T("Invoicing", "PrintInvoices"),
                        T("Shared", "HintPrint"), PrintPreparedInvoices);
    controls.printDate = MakeDatePicker(print, QStringLiteral("PrintDate"));

    QWidget* reprint =
        MakeActionPanel(window, QStringLiteral("Reprint"), 190, 85, T("Invoicing", "Reprint"),
                        T("Invoicing", "ReprintID"), T("Invoicing", "ReprintInvoice"),
                        T("Invoicing", "HintReprint"), ReprintInvoice);
    auto* number = new QLineEdit(reprint);
    number->setObjectName(QStringLiteral("ReprintNumber"));
    number->setGeometry(260, 40, 105, 25);
    number->setFont(Lib::FontBold());
    QObject::connect(number, &QLineEdit::returnPressed, number, [] { ReprintInvoice(); });
    controls.reprintNumber = number;

    auto* buttonBar = new QWidget(window);
    buttonBar->setObjectName(QStringLiteral("ButtonBar"));
    buttonBar->setGeometry(10, height - (controls.status->height() + 50), width - 20, 45);
    QPushButton* help = MakeButton(buttonBar, QStringLiteral("HelpButton"), T("Shared", "Help"),
                                   T("Shared", "HintHelp"), 490, 10, 80, 25);
    QObject::connect(help, &QPushButton::clicked, help, [] { ShowHelp(); });
    window->show();
}

bool PrepareInvoices()
{
    const Lib::LongStep step({StepButton("PrepareButton")});
    const InvoicingData data = CurrentData();
    if (!HaveCurrency(data) || !controls.prepareDate)
        return false;
    const QString cutoff = controls.prepareDate->date().toString(QStringLiteral("yyyy-MM-dd"));
    // The preparation reads the sessions before the transaction that stores the invoices: it
    // stores them only into the file it read.
    const DBLib::WritesInto intoFileRead(DBLib::FileSeen::Now());
    const PrepareResult result = PrepareInvoicesUpTo(cutoff, data.currencyId);
    if (result == PrepareResult::Prepared)
        OpenPrepareInvoicesForm();
    else if (result == PrepareResult::NothingFound || result == PrepareResult::ChangedMeanwhile)
        PrepareInvoices::ShowWhatIsLeft(); // the ones prepared before are gone, or as stored now
    return result == PrepareResult::Prepared || result == PrepareResult::NothingFound;
}

void PrintPreparedInvoices()
{
    const Lib::LongStep step({StepButton("PrintButton")});
    // Entries typed into an editor and not saved would be printed without, or lost with the
    // invoice the print takes.
    if (!controls.printDate || !PrepareInvoices::ShowsTheFileInPlace() ||
        !PrepareInvoices::SettleEditorsBeforePrint())
        return;
    // The print reads the invoices before the transaction that numbers them: it stores them
    // only into the file it read.
    const DBLib::WritesInto intoFileRead(DBLib::FileSeen::Now());
    const PrintOutcome outcome = PrintInvoices(CurrentData(), controls.printDate->date());
    if (outcome.stored || outcome.changedMeanwhile)
        PrepareInvoices::ShowWhatIsLeft();
}

void ReprintInvoice()
{
    if (!controls.reprintNumber)
        return;
    const Lib::LongStep step({StepButton("ReprintButton")});
    const QString status = Invoicing::ReprintInvoice(controls.reprintNumber->text(), CurrentData());
    if (!status.isEmpty())
        SetStatus(controls.status, 0, status);
}

void OpenPrepareInvoicesForm()
{
    PrepareInvoices::OpenForm_PrepareInvoices();
}

void ShowHelp()
{
    Upward::ShowHelp(QStringLiteral("Invoicing"));
}

void CloseForm()
{
    if (QWidget* window = controls.window)
        window->close();
}

} // namespace Invoicing
