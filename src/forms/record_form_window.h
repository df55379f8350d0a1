#pragma once

// The widgets of the record-form pattern for the maintenance windows on the window frame: the
// status bar's two fields, the button bar, the tab panel with the form, list and audit views. A
// window derives from RecordForm::Window, puts its own controls on FormFrame() and supplies the
// data procedures of RecordForm::Form.

#include "forms/audit_view.h"
#include "foundation/ui/record_form_bars.h"
#include "foundation/ui/record_form_engine.h"
#include "foundation/ui/record_list_model.h"
#include "foundation/ui/window_frame.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTextEdit;
class QPushButton;
class QTabWidget;
class QTreeView;
class QTreeWidget;

namespace RecordForm {

// A tab page that lays out its fixed-position children whenever its size is known or changes.
class Page final : public QWidget {
    Q_OBJECT
public:
    explicit Page(QWidget* parent = nullptr) : QWidget(parent) {}
    std::function<void(int width, int height)> onResize;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

struct ListColumn {
    QString title;
    int width; // -1: the width that is left
};

class Window : public Windows::Frame, public Form {
    Q_OBJECT
public:
    // withAudit: the window has the audit view (third tab) and audits its changes. caption:
    // the window's title and heading; empty: the module's WindowCaption text. owned: the main
    // window owns it (it stays above the main window); else it stands alone.
    Window(Cursor& records, int number, const QString& module, int width, int height,
           bool withAudit, const QString& caption = {}, bool owned = true);
    ~Window() override;

    // Windows that the user may size (the clients window): the frame follows the size; the
    // window's own resize handler moves its controls.
    void AllowResize(int minimumWidth, int minimumHeight);
    // The tab panel reaches down to the button bar (the clients and lookups windows) instead of
    // ending 70 pixels above the window's bottom edge.
    void ReachPanelToButtonBar();
    QString ModuleName() const override { return module_; }

    // --- the pattern's controls ---
    QWidget* FormContainer() const { return formContainer_; }
    QWidget* FormFrame() const { return formFrame_; }
    QLabel* Heading() const { return heading_; }
    QLabel* ModeImage() const { return modeImage_; }
    QWidget* ButtonBarWidget() const { return bar_.bar; }
    QTabWidget* Panel() const { return panel_; }
    QTreeView* ListView() const { return list_; }
    QTreeWidget* AuditGrid() const { return audit_ ? audit_->grid : nullptr; }
    const AuditView* AuditControls() const { return audit_; }
    QString StatusText(int field) const { return Status(field); }
    QPushButton* Button(const char* name) const;

    // --- helpers for the window's own controls on the form frame (or on `parent`, a
    // container on it) ---
    QLabel* AddLabel(const char* name, const QString& text, int x, int y, int w, int h,
                     bool rightAligned = true, QWidget* parent = nullptr);
    QLineEdit* AddLineEdit(const char* name, int x, int y, int w, int h);
    // The widget factory of the form's controls: bold font, on the form frame.
    QLineEdit* AddLineEdit(const QString& name, const QRect& at, QWidget* parent = nullptr);
    QComboBox* AddCombo(const QString& name, const QRect& at, QWidget* parent = nullptr);
    QDateEdit* AddDateEdit(const QString& name, const QRect& at, QWidget* parent = nullptr);
    QTextEdit* AddTextEditor(const QString& name, const QRect& at, QWidget* parent = nullptr);
    QCheckBox* AddCheckBox(const QString& name, const QRect& at, const QString& text,
                           QWidget* parent = nullptr);
    // A button in the normal font with its tooltip, calling `clicked`.
    QPushButton* AddButton(const QString& name, const QRect& at, const QString& text,
                           const QString& tooltip, std::function<void()> clicked,
                           QWidget* parent = nullptr);
    // The small button beside a combo that opens the lookups window on one lookup type.
    QPushButton* AddLookupButton(const QString& name, const QRect& at, const QString& text,
                                 const QString& tooltip, const QString& lookupType,
                                 QWidget* parent = nullptr);

    // The list view's columns; the header of the sort keys carries " *" / " **" already.
    void SetListColumns(const std::vector<ListColumn>& columns);
    void SetListHeader(int column, const QString& title) { listRows_->SetHeader(column, title); }
    // Where the list view's rows come from; a row's texts are asked for when it is shown.
    void SetListSource(ListModel::RowCount count, ListModel::CellText text);
    // The records changed: the list view shows them anew, with the alternating colours.
    void RefreshList() { listRows_->Refill(); }

    // The audit view's four fields.
    void ShowCreation(const QString& createdOn, const QString& createdBy);
    void ShowModificationFields(const QString& modifiedOn, const QString& modifiedBy);

protected:
    // The first field of the form, which takes the focus on Edit and New.
    void SetFirstField(QWidget* field) { firstField_ = field; }
    // The window's ID of the current record (for the history query).
    virtual int64_t CurrentRecordID() const = 0;
    // How the audit view's heading names the current record besides its ID.
    virtual QString CurrentRecordName() const { return {}; }
    virtual void ShowHelp();
    // Between freeing the lists and closing: the window's notifications.
    virtual void OnClose() {}
    // The form frame has its size (width, height): the window places what depends on it.
    virtual void LayoutForm(int width, int height) { (void)width, (void)height; }
    // Where the list lies on its page of that inner size.
    virtual QRect ListArea(int width, int height) const
    {
        return {10, 10, width - 20, height - 20};
    }

    // Form's view members.
    void ApplyMode(int mode, const ButtonStates& buttons) override;
    int CurrentTab() const override;
    int SelectedRow() const override;
    void SelectRowAndFocus(int row) override;
    void MarkListRow(int row) override;
    void ShowTab(int tab) override;
    void FocusFirstField() override;
    void SetStatusText(const QString& text) override;
    void SetRecordCount(int count) override;
    void LoadAuditRecords() override;
    void FillAuditGrid() override;
    void ClearAuditGrid() override;
    void ShowAuditSubject() override;
    QStringList FormEntries() const override;

    bool MayCloseFrame() override { return MayClose(); }
    void FrameClosed() override { OnClose(); }
    void resizeEvent(QResizeEvent* event) override;

private:
    // Every size change: the frame follows the window; a window the user may size moves its
    // controls with the repaint suspended and is painted once.
    void ResizeForm();
    void LayoutFrame();
    void BuildButtonBar();
    void BuildPanel();

    QString module_;
    QString caption_;
    bool withAudit_;
    QWidget* firstField_ = nullptr;
    ButtonBar bar_;
    QTabWidget* panel_ = nullptr;
    QWidget* formContainer_ = nullptr;
    QWidget* formFrame_ = nullptr;
    QLabel* heading_ = nullptr;
    QLabel* modeImage_ = nullptr;
    QTreeView* list_ = nullptr;
    ListModel* listRows_ = nullptr;
    AuditView* audit_ = nullptr;
    std::vector<AuditRecord> auditRecords_; // the history the audit tab shows
    int shownModePicture_ = 0;
    bool suppressTabEvent_ = false;
    QPointer<QWidget> typingIn_; // the form view's field the keyboard was in last
    bool panelToButtonBar_ = false;
};

} // namespace RecordForm
