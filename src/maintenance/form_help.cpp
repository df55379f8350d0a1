#include "maintenance/form_help.h"
#include "maintenance/help_pages.h"

#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/records.h"
#include "foundation/ui/lib_widgets.h"
#include "foundation/ui/windows.h"

#include <QCloseEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QTextBrowser>
#include <QUrl>

namespace Help {

namespace {

constexpr int Width = 800;
constexpr int Height = 800;

// Window 221: one page of the guide in a browser, owned by the main window, counted as open
// while open.
class HelpWindow final : public QWidget {
public:
    explicit HelpWindow(const QString& page);
    ~HelpWindow() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Follow(const QUrl& link);
    void Closed();

    QTextBrowser* browser_ = nullptr;
    bool closed_ = false;
};

HelpWindow::HelpWindow(const QString& page) : QWidget(Windows::Find(Windows::Main), Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Languages::Language("Shared", "Help"));
    setFont(Lib::FontNormal());
    resize(Width, Height);
    setMinimumSize(600, 400);
    Lib::CentreOnScreen(this, Width, Height);
    if (SettingsRecord.StickyWindows != 0)
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    Windows::RegisterCounted(Windows::Help, this);

    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("HelpBrowser"));
    browser_->setGeometry(20, 20, Width - 40, Height - 40);
    // Links within the guide stay here; addresses elsewhere go to their own program.
    browser_->setOpenLinks(false);
    connect(browser_, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& link) { Follow(link); });
    browser_->setSource(QUrl::fromLocalFile(page), QTextDocument::HtmlResource);
}

HelpWindow::~HelpWindow()
{
    Closed();
}

void HelpWindow::Follow(const QUrl& link)
{
    const QUrl target = browser_->source().resolved(link);
    if (target.isLocalFile())
        browser_->setSource(target, QTextDocument::HtmlResource);
    else
        Lib::OpenURL(target.toString());
}

void HelpWindow::Closed()
{
    if (closed_)
        return;
    closed_ = true;
    if (Windows::Find(Windows::Help) == this)
        Windows::Unregister(Windows::Help);
}

void HelpWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    browser_->setGeometry(20, 20, width() - 20, height() - 20);
}

void HelpWindow::closeEvent(QCloseEvent* event)
{
    Closed();
    event->accept();
}

} // namespace

void ShowHelp(const QString& topic)
{
    // One help window at a time: a new topic replaces the window that is open.
    if (QWidget* open = Windows::Find(Windows::Help))
        open->close();
    auto* window = new HelpWindow(PageToShow(topic));
    window->show();
}

} // namespace Help
