#pragma once

// What every report window adds to the window frame: the panels with their headings, and the
// button bar with Open, Help, Print (and Toggle all). A window reads its controls into its report's
// Choices, and Print runs the report's print sequence; Open opens this window's own file.

#include "documents/report_frame.h"
#include "foundation/ui/window_frame.h"

#include <QString>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace ReportWindows {

class ReportWindow : public Windows::Frame {
public:
    // module: the text group and help topic.
    ReportWindow(int number, const QString& module, const QString& caption, int width, int height,
                 bool toggleAll);

    // The file this window writes and opens: the output folder and its report's name as they
    // are now.
    void NameReportFile();
    const QString& ReportFile() const { return file_; }
    std::function<void(const QString&)> StatusSink();

    virtual void PrintReport() = 0;
    virtual void ToggleAll() {}
    void OpenPDF();
    void ShowHelp();

protected:
    // The name of this window's report file (from the text tables, in the current language).
    virtual QString ReportTitle() const = 0;

    // A borderless panel on the body, with its heading in the large bold font at (20, 10).
    QWidget* AddPanel(const char* name, int x, int y, int w, int h, const QString& heading);
    QLabel* AddLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int w,
                     int h);
    QComboBox* AddCombo(QWidget* parent, const char* name, int x, int y, int w, int h);
    QCheckBox* AddCheck(QWidget* parent, const char* name, int x, int y);
    QDateEdit* AddDate(QWidget* parent, const char* name, int x, int y);
    QLineEdit* AddField(QWidget* parent, const char* name, int x, int y, int w);
    // Rows of a right-aligned label and an unchecked box without text at x 260, 30 apart.
    struct IncludeRow {
        const char* name;
        QString text;
    };
    std::vector<QCheckBox*> AddIncludeRows(QWidget* panel, const std::vector<IncludeRow>& rows,
                                           int labelX, int labelWidth, int firstY);

    QString module_;

private:
    QString file_;
};

// Toggle all: flips the module's flag (0 and -1, kept for the whole run) and sets every box
// after it without raising their change signals.
void ToggleAll(int& flag, const std::vector<QCheckBox*>& boxes);

} // namespace ReportWindows
