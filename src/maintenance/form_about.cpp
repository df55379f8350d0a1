/*
 * Shows the About window: a fixed-size frame with a version box, the logo and product name, and a
 * white card on a grey shadow. The card holds the maker, rights and version lines and two link
 * labels. OpenForm_About raises the window that is already open instead of making a second one.
 * Each link label calls OpenCompanyLink or OpenProductLink, and both pass the address to
 * Lib::OpenURL. Every widget is a child of the window or the card, placed at fixed coordinates
 * derived from Width and Height.
 */
#include "maintenance/form_about.h"

#include "foundation/images.h"
#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/program_info.h"
#include "foundation/ui/lib_widgets.h"
#include "foundation/ui/window_frame.h"
#include "foundation/ui/windows.h"
#include "platform/platform.h"

#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include <functional>

namespace About {

namespace {

using Languages::Language;

// The window's size in pixels; the version box and the card are laid out from it.
constexpr int Width = 450;
constexpr int Height = 320;

// A web address shown as a link: blue, underlined, opened by a click on its text or by
// Return or Space while it has the focus.
class LinkLabel final : public QLabel {
public:
    LinkLabel(const QString& address, std::function<void()> open, QWidget* parent)
        : QLabel(address, parent), open_(std::move(open))
    {
        QFont font = Lib::FontNormal();
        font.setUnderline(true);
        setFont(font);
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
        setPalette(palette);
        setCursor(Qt::PointingHandCursor);
        // Tab reaches the link, but a click does not give it the focus.
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Only a click within the drawn width of the text opens the link, not one on the label's
        // empty rest. For example, a 180-pixel address in a 338-pixel label opens for x up to 180.
        if (event->button() == Qt::LeftButton &&
            event->position().x() <= fontMetrics().horizontalAdvance(text()))
            open_();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // Every other key goes on to QLabel, so its usual handling is kept.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
            event->key() == Qt::Key_Space)
            open_();
        else
            QLabel::keyPressEvent(event);
    }

private:
    std::function<void()> open_;
};

class AboutWindow final : public Windows::Frame {
public:
    AboutWindow();
};

QString BuildKind()
{
#ifdef NDEBUG
    return QStringLiteral("Release Build");
#else
    return QStringLiteral("Debug Build");
#endif
}

// Every build is a 64-bit program.
QString BitnessText()
{
    return Language("About", "64bit");
}

// The rights sign, the year, the maker and its country.
QString RightsLine()
{
    // The year is today's, taken when the window is built.
    return QChar(0x00A9) + QLatin1Char(' ') + QString::number(Platform::Today().year()) +
           QLatin1Char(' ') + ProgramInfo().MakerName + QStringLiteral(", ") +
           Language("About", "OriginCountry");
}

AboutWindow::AboutWindow()
    : Frame({.number = Windows::About,
             .name = QStringLiteral("AboutWindow"),
             .caption = Language("About", "WindowCaption"),
             .width = Width,
             .height = Height,
             .flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                      Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint,
             .onTop = Windows::OnTop::WhenStickyIsOne})
{
    auto* frame = new QGroupBox(Language("About", "VersionInfo"), this);
    frame->setObjectName(QStringLiteral("VersionFrame"));
    // Leaves a 10-pixel margin all round: a box of 430 by 300.
    frame->setGeometry(10, 10, Width - 20, Height - 20);

    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("Logo"));
    logo->setPixmap(Images::Pixmap(100));
    logo->setGeometry(30, 45, 64, 64);
    AddLabel(this, "ProductName", ProgramInfo().ProductName, QRect(110, 50, 200, 25),
             Lib::FontBoldLarge());
    AddLabel(this, "ProductInfo", Language("About", "ProductInfo"), QRect(110, 80, 280, 25),
             Lib::FontBold());

    // A white card with a grey shadow on its right and bottom.
    const QRect card(40, 120, Width - 80, Height - 20 - 120);
    // The card is 370 by 180 at (40, 120). The shadow fills it, and the panel sits 5 pixels up and
    // left, so a 5-pixel grey band shows at the right and bottom.
    auto* shadow = new QFrame(this);
    shadow->setObjectName(QStringLiteral("Shadow"));
    shadow->setGeometry(card);
    shadow->setAutoFillBackground(true);
    QPalette grey = shadow->palette();
    grey.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    shadow->setPalette(grey);
    // Made after the shadow, so it is stacked above it.
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("InfoPanel"));
    panel->setGeometry(card.translated(-5, -5));
    panel->setFrameShape(QFrame::Box);
    panel->setLineWidth(1);
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xFF));
    white.setColor(QPalette::WindowText, QColor(0, 0, 0));
    panel->setPalette(white);

    // The lines reach to the card's border: the version line and the product's address are
    // wider than a narrower column would show.
    const QFont normal = Lib::FontNormal();
    // 370 - 30 - 2 = 338 pixels: from the 30-pixel inset to 2 pixels short of the card's right
    // edge, inside its 1-pixel box line.
    const int line = card.width() - 30 - 2;
    AddLabel(panel, "MakerName", ProgramInfo().MakerName, QRect(30, 20, line, 25), normal);
    AddLabel(panel, "RightsLine", RightsLine(), QRect(30, 50, line, 25), normal);
    AddLabel(panel, "VersionLine",
             Language("About", "Version") + ProgramInfo().ProductVersion + QStringLiteral(" (") +
                 BuildKind() + QStringLiteral("), ") + BitnessText(),
             QRect(30, 80, line, 25), normal);
    // The label shows the same address that OpenCompanyLink opens.
    auto* company = new LinkLabel(ProgramInfo().MakerURL, OpenCompanyLink, panel);
    company->setObjectName(QStringLiteral("CompanyLink"));
    company->setGeometry(30, 110, line, 25);
    auto* product = new LinkLabel(ProgramInfo().ProductURL, OpenProductLink, panel);
    product->setObjectName(QStringLiteral("ProductLink"));
    product->setGeometry(30, 135, line, 25);
}

} // namespace

void OpenForm_About()
{
    // When BringToFront reports an About window, no second one is made.
    if (Windows::BringToFront(Windows::About))
        return;
    auto* window = new AboutWindow;
    window->show();
}

// A site that cannot be opened is not worth a message here.
void OpenCompanyLink()
{
    Lib::OpenURL(ProgramInfo().MakerURL);
}

void OpenProductLink()
{
    Lib::OpenURL(ProgramInfo().ProductURL);
}

} // namespace About
