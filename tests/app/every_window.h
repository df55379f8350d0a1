#pragma once

// Every window a person can open, one after the other: the main window, each window of the
// table of windows, and the review of prepared invoices with its two editors, which open from
// the invoicing window. Each is shown, handed to the check and closed again (the main window
// stays open).

#include "support/window_driver.h"

#include "foundation/ui/windows.h"
#include "invoicing/form_invoicing.h"
#include "main/form_main_controls.h"
#include "main/window_table.h"

#include <QApplication>
#include <QDate>

#include <functional>
#include <string>

namespace EveryWindow {

using Check = std::function<void(QWidget* window, const std::string& name)>;

inline void Show(QWidget* window, const std::string& name, const Check& check)
{
    if (!window) {
        ADD_FAILURE() << name << " did not open";
        return;
    }
    window->show();
    QApplication::processEvents();
    check(window, name);
}

// The invoicing window prepares the invoices of `upTo`, which the database must hold.
inline void Visit(Platform::ScriptedServices*& desktop, const QDate& upTo, const Check& check)
{
    using Driver = TestSupport::WindowDriver;
    Show(Main::Ui().window, "main window", check);
    for (const Windows::Row& row : WindowTable::All()) {
        if (!row.open)
            continue;
        row.open();
        Show(Windows::Find(row.number), std::to_string(row.number) + " " + row.module, check);
        if (QWidget* window = Windows::Find(row.number))
            window->close();
        QApplication::processEvents();
    }
    Invoicing::OpenForm_Invoicing();
    Driver invoicing(desktop);
    ASSERT_NE(invoicing.AttachWindow(Windows::Invoicing), nullptr);
    invoicing.SetDate(QStringLiteral("PrepareDate"), upTo);
    invoicing.Click(QStringLiteral("PrepareButton"));
    for (const auto& box : invoicing.Boxes())
        ADD_FAILURE() << box.title.toStdString() << ": " << box.text.toStdString();
    Driver prepared(desktop);
    Show(prepared.AttachWindow(Windows::PrepareInvoices), "prepared invoices", check);
    const struct {
        const char* list;
        const char* button;
        const char* editor;
    } editors[] = {{"HeaderList", "ModifyHeaderButton", "HeaderEditorWindow"},
                   {"DetailList", "ModifyDetailButton", "DetailEditorWindow"}};
    for (const auto& e : editors) {
        prepared.SetCurrentRow(0, QLatin1String(e.list));
        prepared.Press(QLatin1String(e.button));
        QWidget* editor = Driver::TopLevel(QLatin1String(e.editor));
        Show(editor, e.editor, check);
        if (editor)
            editor->close();
        QApplication::processEvents();
    }
}

} // namespace EveryWindow
