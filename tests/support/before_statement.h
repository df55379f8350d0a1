#pragma once

// A look at the file between two statements of a step: the callback runs once, when the program
// begins the first statement of that text (letter case and blanks around it aside) on a
// connection opened from here on, before the engine takes a lock for it. Another program may then
// write the file, as one at another workstation may at any moment. One at a time.

#include <QString>

#include <functional>

namespace TestSupport {

class BeforeStatement {
public:
    BeforeStatement(const QString& sql, std::function<void()> look);
    ~BeforeStatement();
    BeforeStatement(const BeforeStatement&) = delete;
    BeforeStatement& operator=(const BeforeStatement&) = delete;

    // Whether the look was taken.
    bool Looked() const { return looked_; }

private:
    friend int LookBeforeStatement(unsigned, void*, void*, void*);
    QString sql_;
    std::function<void()> look_;
    bool looked_ = false;
};

} // namespace TestSupport
