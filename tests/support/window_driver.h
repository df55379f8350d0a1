#pragma once

// Drives a real window on the offscreen platform through its controls, found by objectName,
// and reads what the scripted desktop recorded.

#include "platform/scripted_services.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace TestSupport {

class WindowDriver {
public:
    explicit WindowDriver(Platform::ScriptedServices*& desktop) : desktop_(desktop) {}

    // The window the driver works on (nullptr: none).
    void Attach(QWidget* window) { window_ = window; }
    QWidget* Window() const { return window_; }

    // The control of that name; a test failure (and nullptr) when there is none.
    template <class T = QWidget> T* Find(const QString& name) const
    {
        T* control = window_ ? window_->findChild<T*>(name) : nullptr;
        EXPECT_NE(control, nullptr) << "no control " << name.toStdString();
        return control;
    }
    bool Has(const QString& name) const;
    bool Enabled(const QString& name) const;

    // A mouse click on a button (a test failure when it is disabled).
    void Click(const QString& name);
    // Replaces the text of a line edit or text editor by typing.
    void Type(const QString& name, const QString& text);
    // Selects the combo item whose item data is the number, or whose text is the text.
    void Select(const QString& name, qlonglong data);
    void SelectText(const QString& name, const QString& text);
    void Check(const QString& name, bool checked);
    // The control loses the focus (its lost-focus handling runs).
    void Leave(const QString& name);
    // What a control shows: a field's or editor's text, a combo's current text, a label's text,
    // "1"/"0" for a check box.
    QString Text(const QString& name) const;

    // The status bar's fields (0: messages, 1: the mode).
    QString Status(int field) const;
    // The tab panel of a record window.
    void ShowTab(int tab);
    int CurrentTab() const;
    // A list view's column (the record window's list view by default) and its selected row.
    QStringList Column(int column, const QString& list = QStringLiteral("ListView")) const;
    int SelectedRow(const QString& list = QStringLiteral("ListView")) const;
    // A list view's column title.
    QString Header(int column, const QString& list = QStringLiteral("ListView")) const;
    void ClearSelection(const QString& list = QStringLiteral("ListView"));
    // A real single click on a row (it selects the row).
    void ClickRow(int row, const QString& list = QStringLiteral("ListView"));
    // A real double click (press, then double click) on a row.
    void DoubleClickRow(int row, const QString& list = QStringLiteral("ListView"));

    // The boxes shown so far (with that title when one is given) and the next answers.
    std::vector<Platform::ScriptedServices::ShownBox> Boxes(const QString& title = {}) const;
    void Answer(Platform::Answer answer);
    // The next input box's answer (typed and confirmed).
    void AnswerInput(const QString& text);

    // Closes the window and lets Qt delete it.
    void Close();

private:
    Platform::ScriptedServices*& desktop_;
    QPointer<QWidget> window_;
};

} // namespace TestSupport
