#include "foundation/ui/number_combo.h"
#include "foundation/ui/lib_widgets.h"

#include "foundation/languages.h"
#include "platform/platform.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>

namespace Lib {

namespace {

// More digits than any list of the program has; far from the 64-bit range.
constexpr qsizetype MaxDigits = 9;

bool AllDigits(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
}

// The digit a key press types (from the keypad too), or a null character.
QChar TypedDigit(const QKeyEvent* key)
{
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier || key->text().size() != 1 || !AllDigits(key->text()))
        return {};
    return key->text().at(0);
}

bool IsModifier(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
           key == Qt::Key_Meta || key == Qt::Key_AltGr;
}

class NumberTyping final : public QObject {
public:
    explicit NumberTyping(QComboBox* box) : QObject(box), box_(box)
    {
        pause_.setSingleShot(true);
        // A number of two or three digits is typed more slowly than a name is searched by its
        // first letters, so the pause that ends it is a little longer than the search's.
        pause_.setInterval(std::max(QApplication::keyboardInputInterval(), 1000));
        connect(&pause_, &QTimer::timeout, this, [this] { Settle(Tell::Now); });
        box->installEventFilter(this);
        // The open list gets the keys; installed after the box's own filter, this one runs first.
        box->view()->installEventFilter(this);
        box->view()->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            const QChar digit = TypedDigit(key);
            if (!digit.isNull()) {
                Digit(digit);
                return true;
            }
            if (digits_.isEmpty() || IsModifier(key->key()))
                return false;
            // Any other key (Tab, Return, an arrow) ends the number first; after a refusal it
            // goes no further, so the keyboard stays in the box.
            return !Settle(Tell::Now);
        }
        case QEvent::MouseButtonPress:
            if (digits_.isEmpty())
                return false;
            // A click into the open list chooses with the mouse.
            if (watched != box_) {
                Clear();
                return false;
            }
            return !Settle(Tell::Now);
        case QEvent::FocusOut:
            if (watched == box_ && !digits_.isEmpty()) {
                // Another window coming to the front is no answer of the user's: a number not
                // yet taken is dropped without a box, as the date entry drops a date.
                const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
                Settle(reason == Qt::ActiveWindowFocusReason ? Tell::Not : Tell::Later);
            }
            return false;
        default:
            return false;
        }
    }

private:
    enum class Tell { Now, Later, Not };

    bool InList() const { return box_->view()->isVisible(); }

    QList<int64_t> Numbers() const
    {
        QList<int64_t> numbers;
        for (int i = 0; i < box_->count(); ++i)
            numbers << ItemNumber(box_->itemText(i));
        return numbers;
    }

    // The item chosen: in the open list the one marked there, which Return takes.
    int Current() const
    {
        return InList() ? box_->view()->currentIndex().row() : box_->currentIndex();
    }

    void Show(int index)
    {
        if (!InList()) {
            box_->setCurrentIndex(index);
            left_ = index;
            return;
        }
        const QModelIndex item =
            box_->model()->index(index, box_->modelColumn(), box_->rootModelIndex());
        box_->view()->setCurrentIndex(item);
        box_->view()->scrollTo(item);
    }

    void Clear()
    {
        pause_.stop();
        digits_.clear();
        chosen_ = false;
    }

    void Digit(QChar digit)
    {
        if (digits_.isEmpty()) {
            before_ = Current();
            left_ = box_->currentIndex();
        }
        digits_ += digit;
        const TypedNumberChoice choice = ChooseTypedNumber(Numbers(), digits_);
        switch (choice.kind) {
        case TypedNumberChoice::Select:
            Show(choice.index);
            chosen_ = true;
            if (choice.final) {
                Clear();
                return;
            }
            break;
        case TypedNumberChoice::Wait:
            chosen_ = false;
            break;
        case TypedNumberChoice::Refuse:
            Refuse(Tell::Now);
            return;
        }
        pause_.start();
    }

    // Ends the number typed: kept when it chose an item, else refused (or dropped). False when
    // refused.
    bool Settle(Tell tell)
    {
        if (digits_.isEmpty() || chosen_) {
            Clear();
            return true;
        }
        return !Refuse(tell);
    }

    // The box goes back to the item it had before the number was begun, unless the program
    // has shown another since (a record shown anew, the form cleared): then the number typed
    // is gone with the entries it belonged to, and so is the message. True when refused so.
    bool Refuse(Tell tell)
    {
        const QString text = TypedNumberRefusal(Numbers(), digits_);
        const int before = before_;
        Clear();
        if (InList())
            box_->hidePopup();
        if (box_->currentIndex() != left_ || !box_->isEnabled() || !box_->isVisible())
            return false;
        box_->setCurrentIndex(before);
        const auto show = [text] {
            Platform::ShowMessage(Languages::Language("Shared", "InvalidEntry"), text,
                                  Platform::Icon::Information);
        };
        // While the focus moves, no box: it comes once the move is done.
        if (tell == Tell::Now)
            show();
        else if (tell == Tell::Later)
            QTimer::singleShot(0, this, show);
        return true;
    }

    QComboBox* box_;
    QTimer pause_;
    QString digits_;
    int before_ = -1;
    int left_ = -1;       // the box's item as the typing left it
    bool chosen_ = false; // the digits typed so far chose an item
};

} // namespace

void ReadTypedNumbers(QComboBox* box)
{
    if (!box)
        return;
    for (QObject* child : box->children())
        if (dynamic_cast<NumberTyping*>(child))
            return;
    // Styled first, so that a key the drop-down passes on (Ctrl+Tab) ends a number begun before.
    StyleCombo(box);
    new NumberTyping(box);
}

int64_t ItemNumber(const QString& text)
{
    const QString number = text.trimmed();
    return AllDigits(number) && number.size() <= MaxDigits ? number.toLongLong() : -1;
}

TypedNumberChoice ChooseTypedNumber(const QList<int64_t>& numbers, const QString& digits)
{
    if (!AllDigits(digits) || digits.size() > MaxDigits)
        return {};
    const int64_t value = digits.toLongLong();
    const int64_t largest =
        numbers.isEmpty() ? -1 : *std::max_element(numbers.begin(), numbers.end());
    // k further digits make the numbers from value * 10^k to value * 10^k + 10^k - 1.
    bool reachable = false;
    for (int64_t scale = 10; !reachable && value * scale <= largest && scale <= 1'000'000'000;
         scale *= 10)
        reachable = std::any_of(numbers.begin(), numbers.end(), [&](int64_t n) {
            return n >= value * scale && n < value * scale + scale;
        });
    const qsizetype index = numbers.indexOf(value);
    if (index >= 0)
        return {TypedNumberChoice::Select, static_cast<int>(index), !reachable};
    return {reachable ? TypedNumberChoice::Wait : TypedNumberChoice::Refuse, -1, false};
}

QString TypedNumberRefusal(const QList<int64_t>& numbers, const QString& digits)
{
    QList<int64_t> held;
    for (const int64_t n : numbers)
        if (n >= 0)
            held << n;
    if (held.isEmpty())
        return Languages::Language("Shared", "InvalidEntry");
    int64_t step = held.size() > 1 ? held[1] - held[0] : 0;
    for (qsizetype i = 2; i < held.size() && step > 1; ++i)
        if (held[i] - held[i - 1] != step)
            step = 0;
    const auto [first, last] = std::minmax_element(held.begin(), held.end());
    const QString from = QString::number(*first), to = QString::number(*last);
    if (step > 1)
        return Languages::Language("Shared", "NumberNotListedSteps")
            .arg(digits, from, to, QString::number(step));
    return Languages::Language("Shared", "NumberNotListed").arg(digits, from, to);
}

} // namespace Lib
