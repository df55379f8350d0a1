#pragma once

// The button bar and the status fields that every record window and the main window's session
// form share.

#include "foundation/ui/record_form_engine.h"

#include <QRect>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QToolButton;
class QWidget;

namespace RecordForm {

struct BarActions {
    std::function<void()> first, prior, next, last;
    std::function<void()> create, edit, remove, cancel, help, save;
};

// Navigation, New, Edit, Delete, Cancel, the record count, Help and Save on a bar 35 pixels
// tall. The widgets belong to the parent; this only points at them.
struct ButtonBar {
    QWidget* bar = nullptr;
    QToolButton* navigation[4] = {nullptr, nullptr, nullptr, nullptr};
    QPushButton* newButton = nullptr;
    QPushButton* editButton = nullptr;
    QPushButton* deleteButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QLabel* recordsLabel = nullptr;
    QLineEdit* recordCount = nullptr;
    QPushButton* helpButton = nullptr;
    QPushButton* saveButton = nullptr;

    // Builds the bar at the geometry, with the texts of the current language.
    static ButtonBar Build(QWidget* parent, const QRect& at, const BarActions& actions);
    // Captions and tooltips in the current language.
    void SetTexts() const;
    // Enables the buttons; the navigation buttons show their enabled or disabled pictures.
    void Apply(const ButtonStates& states) const;
    void SetRecordCount(int count) const;
    // The bar's geometry, Help and Save at its right edge.
    void Place(const QRect& at) const;
};

// The status bar's two fields: messages, and (300 pixels wide) the mode.
void AddStatusFields(QStatusBar* bar, QLabel*& messages, QLabel*& mode);

} // namespace RecordForm
