#pragma once

// The frame that the database, backup and restore windows share: a fixed-size window owned by
// no window, centred, on top when StickyWindows is set, counted as open while open, with a
// status bar of one field and the grey body above it.

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace Maintenance {

class ToolWindow : public QWidget {
public:
    ToolWindow(int number, const QString& name, const QString& caption, int width, int height);
    ~ToolWindow() override;

    // The status field; results are one blank followed by the message.
    void SetStatus(const QString& text);
    QString Status() const;

protected:
    void closeEvent(QCloseEvent* event) override;

    int StatusHeight() const;
    QWidget* Body() const { return body_; }
    // A borderless container.
    QWidget* AddPanel(QWidget* parent, const char* name, const QRect& at);
    QLabel* AddLabel(QWidget* parent, const char* name, const QString& text, const QRect& at);
    QPushButton* AddButton(QWidget* parent, const char* name, const QString& text,
                           const QString& tooltip, const QRect& at,
                           const std::function<void()>& action);

    // The destination panel of the backup and archiving windows: the title, the folder field
    // (read-only, filled only by the folder dialog of the button beside it, which starts in
    // the user's home), the file field and the line that names the mandatory extension.
    struct Destination {
        QWidget* frame = nullptr;
        QLineEdit* folder = nullptr;
        QLineEdit* file = nullptr;
    };
    struct DestinationTexts {
        QString title;
        QString fileLabel;
        QString extensionLine;
        QString dialogTitle;
        int labelWidth;
    };
    Destination AddDestination(const DestinationTexts& texts);

private:
    int number_;
    bool closed_ = false;
    QStatusBar* statusBar_ = nullptr;
    QLabel* status_ = nullptr;
    QWidget* body_ = nullptr;
};

} // namespace Maintenance
