#include "maintenance/form_help.h"
#include "maintenance/help_pages.h"

#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/ui/lib_widgets.h"
#include "foundation/ui/window_frame.h"
#include "foundation/ui/windows.h"

#include <QPointer>
#include <QResizeEvent>
#include <QTextBrowser>
#include <QUrl>

namespace Help {

namespace {

constexpr int Width = 800;
constexpr int Height = 800;

// Window 221: one page of the guide in a browser, owned by the main window, the one sub window
// the user may size.
class HelpWindow final : public Windows::Frame {
public:
    explicit HelpWindow(const QString& page);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Follow(const QUrl& link);

    QTextBrowser* browser_ = nullptr;
};

HelpWindow::HelpWindow(const QString& page)
    : Frame({.number = Windows::Help,
             .name = QStringLiteral("HelpWindow"),
             .caption = Languages::Language("Shared", "Help"),
             .width = Width,
             .height = Height,
             .flags = Qt::Window,
             .fixedSize = false})
{
    setMinimumSize(600, 400);

    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("HelpBrowser"));
    browser_->setGeometry(20, 20, Width - 40, Height - 40);
    // Links within the guide stay here; addresses elsewhere go to their own program.
    browser_->setOpenLinks(false);
    connect(browser_, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& link) { Follow(link); });
    browser_->setSource(QUrl::fromLocalFile(page), QTextDocument::HtmlResource);
}

void HelpWindow::Follow(const QUrl& link)
{
    const QUrl target = browser_->source().resolved(link);
    if (target.isLocalFile())
        browser_->setSource(target, QTextDocument::HtmlResource);
    else
        Lib::OpenURL(target.toString());
}

void HelpWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    browser_->setGeometry(20, 20, width() - 20, height() - 20);
}

} // namespace

void ShowHelp(const QString& topic)
{
    ShowHelpIn(Folder(), topic);
}

void ShowHelpIn(const QString& folder, const QString& topic)
{
    // One help window at a time: a new topic replaces the window that is open.
    if (QWidget* open = Windows::Find(Windows::Help))
        open->close();
    auto* window = new HelpWindow(PageToShow(folder, topic));
    window->show();
}

} // namespace Help
