#pragma once

// Drives a real window on the offscreen platform through its controls, found by objectName,
// and reads what the scripted desktop recorded.

#include "platform/scripted_services.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace TestSupport {

class WindowDriver {
public:
    explicit WindowDriver(Platform::ScriptedServices*& desktop) : desktop_(desktop) {}

    // The window the driver works on (nullptr: none).
    void Attach(QWidget* window) { window_ = window; }
    QWidget* Window() const { return window_; }
    // Attaches to the open window of that number; a test failure (and nullptr) when it is not
    // open.
    QWidget* AttachWindow(int number);
    // Attaches to the shown top-level window of that objectName (a window without a number,
    // such as an editor of the prepared invoices); a test failure (and nullptr) when none is.
    QWidget* AttachTopLevel(const QString& name);
    // The shown top-level window of that objectName, or nullptr (no failure: a test may expect
    // it gone).
    static QWidget* TopLevel(const QString& name);

    // The control of that name; a test failure (and nullptr) when there is none.
    template <class T = QWidget> T* Find(const QString& name) const
    {
        T* control = window_ ? window_->findChild<T*>(name) : nullptr;
        EXPECT_NE(control, nullptr)
            << "no control " << name.toStdString() << " of type " << T::staticMetaObject.className()
            << " in " << (window_ ? window_->objectName().toStdString() : std::string("no window"));
        return control;
    }
    // Every control of the type (of that name, when one is given) inside the window, or inside
    // its control `within`; only the direct children when `direct`.
    template <class T = QWidget>
    QList<T*> All(const QString& name = {}, const QString& within = {}, bool direct = false) const
    {
        const QWidget* parent = within.isEmpty() ? window_.data() : Find(within);
        if (!parent)
            return {};
        return direct ? parent->findChildren<T*>(name, Qt::FindDirectChildrenOnly)
                      : parent->findChildren<T*>(name);
    }
    // Every control of the type (of that name, when one is given) inside any widget: for
    // checks that walk a window's tree or a box that is no window of the program's.
    template <class T = QWidget>
    static QList<T*> Inside(const QWidget* parent, const QString& name = {}, bool direct = false)
    {
        return direct ? parent->findChildren<T*>(name, Qt::FindDirectChildrenOnly)
                      : parent->findChildren<T*>(name);
    }
    bool Has(const QString& name) const;
    bool Enabled(const QString& name) const;

    // A mouse click on a button (a test failure when it is disabled).
    void Click(const QString& name);
    // Presses a button as the program's own code or a shortcut does (QAbstractButton::click).
    void Press(const QString& name);
    // A key pressed on the control (Return in a field, Escape in a window).
    void Key(const QString& name, Qt::Key key);
    // Replaces the text of a line edit or text editor by typing, ASCII only: a letter beyond
    // (ä, ß) fails the test, naming TypeKeys, which types those.
    void Type(const QString& name, const QString& text);
    // Key presses of the text's characters on the control, letters beyond ASCII (ä, ß) too.
    static void TypeKeys(QWidget* control, const QString& text);
    // Sets the text of a line edit as the program does (no typing, no validator in the way).
    void SetText(const QString& name, const QString& text);
    void SetDate(const QString& name, const QDate& date);
    // Makes the combo item of that index the current one.
    void SetIndex(const QString& name, int index);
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
    // Makes the row current (and selected) as the program or the arrow keys do, without a
    // click.
    void SetCurrentRow(int row, const QString& list = QStringLiteral("ListView"));
    // A real single click on a row (it selects the row).
    void ClickRow(int row, const QString& list = QStringLiteral("ListView"));
    // A real double click (press, then double click) on a row.
    void DoubleClickRow(int row, const QString& list = QStringLiteral("ListView"));

    // The boxes shown so far (with that title when one is given) and the next answers.
    std::vector<Platform::ScriptedServices::ShownBox> Boxes(const QString& title = {}) const;
    // The texts of the boxes shown so far, in order; whether one of them contains the part.
    std::vector<QString> BoxTexts() const;
    bool BoxShown(const QString& part) const;
    void ForgetBoxes();
    void Answer(Platform::Answer answer);
    // The next input box's answer (typed and confirmed).
    void AnswerInput(const QString& text);

    // Saves a picture of the window (or of another one) as <name>.png in the folder that
    // TANDREVO_SHOTS names; nothing without that folder.
    void Shot(const QString& name) const { Shot(window_, name); }
    static void Shot(QWidget* window, const QString& name);

    // Closes the window and lets Qt delete it.
    void Close();

private:
    Platform::ScriptedServices*& desktop_;
    QPointer<QWidget> window_;
};

// Drives a window that runs its own event loop (the login): each step runs with a driver on
// the window of that number once it is shown, one step at a time, checked every few
// milliseconds; a step that leaves the window open lets the next one run. The steps end with
// the last one or with this object.
class WindowSteps {
public:
    using Step = std::function<void(WindowDriver&)>;
    explicit WindowSteps(Platform::ScriptedServices*& desktop) : driver_(desktop) {}
    void Run(int number, std::vector<Step> steps);

private:
    WindowDriver driver_;
    std::vector<Step> steps_;
    std::unique_ptr<QTimer> timer_;
};

} // namespace TestSupport
