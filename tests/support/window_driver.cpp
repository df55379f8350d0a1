/*
 * WindowDriver finds controls by objectName inside the attached window and drives them, either
 * with QTest mouse and key events or with the setters the program itself calls, then reads back
 * what they show. `window_` is a QPointer, so a deleted window leaves the driver detached instead
 * of dangling. `desktop_` refers to the fixture's pointer, so the driver reads the box records and
 * queues the answers of whichever scripted desktop is current. A failed ASSERT returns from the
 * driver method only, while Find has already recorded its own failure. WindowSteps polls for a
 * numbered window and runs its queued steps one per timer tick.
 */
#include "support/window_driver.h"

#include "foundation/ui/windows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTreeView>

#include <optional>

namespace TestSupport {

QWidget* WindowDriver::AttachWindow(int number)
{
    // A null result leaves the driver detached, so every later Find fails with "no window".
    window_ = Windows::Find(number);
    EXPECT_NE(window_, nullptr) << "window " << number << " is not open";
    return window_;
}

QWidget* WindowDriver::AttachTopLevel(const QString& name)
{
    window_ = TopLevel(name);
    EXPECT_NE(window_, nullptr) << "no window " << name.toStdString() << " is shown";
    return window_;
}

QWidget* WindowDriver::TopLevel(const QString& name)
{
    // Hidden windows of the same name are passed over; the first shown match in topLevelWidgets
    // order wins.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == name && window->isVisible())
            return window;
    return nullptr;
}

bool WindowDriver::Has(const QString& name) const
{
    // Uses findChild directly rather than Find, so a missing control is no test failure here.
    return window_ && window_->findChild<QWidget*>(name);
}

bool WindowDriver::Enabled(const QString& name) const
{
    // Through Find, a missing control records a failure and also reads as not enabled.
    const QWidget* control = Find(name);
    return control && control->isEnabled();
}

void WindowDriver::Click(const QString& name)
{
    auto* button = Find<QAbstractButton>(name);
    ASSERT_NE(button, nullptr);
    // A mouse click on a disabled button is swallowed without a trace, so the test is stopped here
    // instead.
    ASSERT_TRUE(button->isEnabled()) << name.toStdString() << " is disabled";
    QTest::mouseClick(button, Qt::LeftButton);
}

void WindowDriver::Press(const QString& name)
{
    auto* button = Find<QAbstractButton>(name);
    ASSERT_NE(button, nullptr);
    // No enabled check, unlike Click.
    button->click();
}

void WindowDriver::Key(const QString& name, Qt::Key key)
{
    // An empty name sends the key to the window itself, for example Escape to close it.
    QWidget* control = name.isEmpty() ? window_.data() : Find(name);
    ASSERT_NE(control, nullptr);
    QTest::keyClick(control, key);
}

void WindowDriver::SetText(const QString& name, const QString& text)
{
    auto* edit = Find<QLineEdit>(name);
    ASSERT_NE(edit, nullptr);
    edit->setText(text);
}

void WindowDriver::SetDate(const QString& name, const QDate& date)
{
    auto* edit = Find<QDateEdit>(name);
    ASSERT_NE(edit, nullptr);
    edit->setDate(date);
}

void WindowDriver::SetIndex(const QString& name, int index)
{
    auto* combo = Find<QComboBox>(name);
    ASSERT_NE(combo, nullptr);
    // With three items, index 3 fails here.
    ASSERT_LT(index, combo->count()) << name.toStdString() << " has no item " << index;
    combo->setCurrentIndex(index);
}

void WindowDriver::Type(const QString& name, const QString& text)
{
    // QTest's typing stops the whole test program at a letter beyond ASCII.
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            FAIL() << name.toStdString() << ": Type takes ASCII letters only, and '"
                   << text.toStdString() << "' holds '" << QString(c).toStdString()
                   << "'; WindowDriver::TypeKeys types letters beyond ASCII too";
    // The control is cleared first so the typed text replaces the old text rather than adding to
    // it; only the three editor types are accepted.
    QWidget* control = Find(name);
    ASSERT_NE(control, nullptr);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->clear();
    else if (auto* editor = qobject_cast<QTextEdit*>(control))
        editor->clear();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        plain->clear();
    else
        FAIL() << name.toStdString() << " takes no typing";
    // Typing key by key runs validators and edit handlers, which SetText bypasses.
    QTest::keyClicks(control, text);
}

void WindowDriver::TypeKeys(QWidget* control, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(control, char(c.unicode()));
            continue;
        }
        // QTest's own typing knows ASCII only; the key of a Latin letter is its capital.
        const auto key = Qt::Key(c.toUpper().unicode());
        // The event carries the character as its text, and that text is what the editor inserts.
        QTest::sendKeyEvent(QTest::Click, control, key, QString(c), Qt::NoModifier);
    }
}

void WindowDriver::Select(const QString& name, qlonglong data)
{
    auto* combo = Find<QComboBox>(name);
    ASSERT_NE(combo, nullptr);
    const int index = combo->findData(QVariant::fromValue<qlonglong>(data));
    ASSERT_GE(index, 0) << name.toStdString() << " has no item " << data;
    combo->setCurrentIndex(index);
}

void WindowDriver::SelectText(const QString& name, const QString& text)
{
    auto* combo = Find<QComboBox>(name);
    ASSERT_NE(combo, nullptr);
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << name.toStdString() << " has no item " << text.toStdString();
    combo->setCurrentIndex(index);
}

void WindowDriver::Check(const QString& name, bool checked)
{
    auto* box = Find<QCheckBox>(name);
    ASSERT_NE(box, nullptr);
    // Clicking only when the state differs makes Check repeatable; the click lands 8 pixels in
    // from the left edge, where the indicator is drawn.
    if (box->isChecked() != checked)
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    // Catches a click that did not toggle, for example on a disabled box.
    EXPECT_EQ(box->isChecked(), checked) << name.toStdString();
}

void WindowDriver::Leave(const QString& name)
{
    QWidget* control = Find(name);
    ASSERT_NE(control, nullptr);
    // A synthetic FocusOut runs the control's focus-out handling without the focus moving anywhere
    // else.
    QFocusEvent leave(QEvent::FocusOut);
    QApplication::sendEvent(control, &leave);
}

QString WindowDriver::Text(const QString& name) const
{
    const QWidget* control = Find(name);
    // A null or unknown control gives an empty string. QCheckBox must be tried before
    // QAbstractButton, which it derives from, or it would yield its label instead of "1"/"0".
    if (auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (auto* editor = qobject_cast<const QTextEdit*>(control))
        return editor->toPlainText();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(control))
        return plain->toPlainText();
    if (auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentText();
    if (auto* box = qobject_cast<const QCheckBox*>(control))
        return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    return {};
}

QString WindowDriver::Status(int field) const
{
    // Any field other than 0 reads StatusField1.
    return Text(field == 0 ? QStringLiteral("StatusField0") : QStringLiteral("StatusField1"));
}

void WindowDriver::ShowTab(int tab)
{
    auto* panel = Find<QTabWidget>(QStringLiteral("Panel"));
    ASSERT_NE(panel, nullptr);
    panel->setCurrentIndex(tab);
}

int WindowDriver::CurrentTab() const
{
    auto* panel = Find<QTabWidget>(QStringLiteral("Panel"));
    // -1 without a panel, besides the failure Find records.
    return panel ? panel->currentIndex() : -1;
}

QStringList WindowDriver::Column(int column, const QString& list) const
{
    QStringList texts;
    // Rows come in the order of the view's model; with no view the list is empty.
    if (auto* view = Find<QAbstractItemView>(list))
        for (int row = 0; row < view->model()->rowCount(); ++row)
            texts << view->model()->index(row, column).data().toString();
    return texts;
}

QString WindowDriver::Header(int column, const QString& list) const
{
    auto* view = Find<QTreeView>(list);
    return view ? view->model()->headerData(column, Qt::Horizontal).toString() : QString();
}

int WindowDriver::SelectedRow(const QString& list) const
{
    auto* view = Find<QAbstractItemView>(list);
    if (!view || !view->selectionModel())
        return -1;
    // When several cells are selected, the row of the first index in the list is reported.
    const QModelIndexList selected = view->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.front().row();
}

void WindowDriver::ClearSelection(const QString& list)
{
    if (auto* view = Find<QAbstractItemView>(list))
        view->clearSelection();
}

void WindowDriver::SetCurrentRow(int row, const QString& list)
{
    auto* view = Find<QAbstractItemView>(list);
    ASSERT_NE(view, nullptr);
    // Column 0 of a row past the end is an invalid index, which fails the assert.
    const QModelIndex index = view->model()->index(row, 0);
    ASSERT_TRUE(index.isValid()) << list.toStdString() << " has no row " << row;
    view->setCurrentIndex(index);
}

namespace {

// Where a click on the row lands: the middle of its first cell, scrolled into sight.
std::optional<QPoint> RowCentre(QAbstractItemView* view, int row)
{
    const QModelIndex index = view->model()->index(row, 0);
    if (!index.isValid())
        return std::nullopt;
    // Scrolling comes first because the visual rect of a row out of sight lies outside the
    // viewport, where a click would miss.
    view->scrollTo(index);
    return view->visualRect(index).center();
}

} // namespace

void WindowDriver::ClickRow(int row, const QString& list)
{
    auto* view = Find<QAbstractItemView>(list);
    ASSERT_NE(view, nullptr);
    const std::optional<QPoint> centre = RowCentre(view, row);
    ASSERT_TRUE(centre) << "no row " << row;
    // Mouse events go to the viewport, since that is the widget that receives them for a view.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, *centre);
}

void WindowDriver::DoubleClickRow(int row, const QString& list)
{
    auto* view = Find<QAbstractItemView>(list);
    ASSERT_NE(view, nullptr);
    const std::optional<QPoint> centre = RowCentre(view, row);
    ASSERT_TRUE(centre) << "no row " << row;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, *centre);
    // The single click selects the row before the double-click event arrives.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, *centre);
}

std::vector<Platform::ScriptedServices::ShownBox> WindowDriver::Boxes(const QString& title) const
{
    std::vector<Platform::ScriptedServices::ShownBox> found;
    // An empty title keeps every box, in the order they were recorded.
    for (const auto& box : desktop_->boxes)
        if (title.isEmpty() || box.title == title)
            found.push_back(box);
    return found;
}

std::vector<QString> WindowDriver::BoxTexts() const
{
    std::vector<QString> texts;
    for (const auto& box : desktop_->boxes)
        texts.push_back(box.text);
    return texts;
}

bool WindowDriver::BoxShown(const QString& part) const
{
    // Only the text is searched, not the title, and any substring matches.
    for (const auto& box : desktop_->boxes)
        if (box.text.contains(part))
            return true;
    return false;
}

void WindowDriver::ForgetBoxes()
{
    // Clears the record only; queued answers stay.
    desktop_->boxes.clear();
}

void WindowDriver::Answer(Platform::Answer answer)
{
    // Appended to the end, so answers go out in the order they were queued.
    desktop_->answers.push_back(answer);
}

void WindowDriver::AnswerInput(const QString& text)
{
    desktop_->inputAnswers.push_back({true, text});
}

void WindowDriver::Shot(QWidget* window, const QString& name)
{
    const QString folder = qEnvironmentVariable("TANDREVO_SHOTS");
    // Without the variable, or without a window, nothing is saved.
    if (!folder.isEmpty() && window)
        window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

void WindowDriver::Close()
{
    if (window_) {
        window_->close();
        // Delivering deferred deletes now destroys a window that deletes itself on close before
        // the test goes on.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window_ = nullptr;
    }
}

void WindowSteps::Run(int number, std::vector<Step> steps)
{
    // A new Run replaces the remaining steps, and the new timer replaces any old one, which is
    // destroyed along with its connection.
    steps_ = std::move(steps);
    timer_ = std::make_unique<QTimer>();
    // The lambda captures `this`; since the timer belongs to this object, destroying the object
    // ends the steps.
    QObject::connect(timer_.get(), &QTimer::timeout, [this, number] {
        QWidget* window = Windows::Find(number);
        // A box open over the window answers first.
        if (!window || !window->isVisible() || QApplication::activeModalWidget())
            return;
        if (steps_.empty()) {
            timer_->stop();
            return;
        }
        // The step is copied and removed before it runs, so a step that fails or stays open is
        // never run a second time.
        const Step step = steps_.front();
        steps_.erase(steps_.begin());
        // Re-found on every tick, because the window of that number may have been replaced since
        // the last step.
        driver_.Attach(window);
        step(driver_);
    });
    // Ticks arrive through whichever event loop is running, including a window's own modal loop.
    timer_->start(5);
}

} // namespace TestSupport
