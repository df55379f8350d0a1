#pragma once

// The entries of a mail window as it opened or last sent, so that closing it asks before what
// was typed and not sent is given up. The mail to a client and the test mail share it.

#include <QStringList>

class QWidget;

namespace Lib {

class UnsentMail {
public:
    // The window's entries as they are now: as it opens, and after each mail sent.
    void Take(const QWidget* window);
    // Nothing typed since they were taken, or the user gives it up (Yes; No is the default).
    bool MayClose(const QWidget* window) const;

private:
    QStringList taken_;
};

} // namespace Lib
