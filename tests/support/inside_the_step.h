#pragma once

// A look at the program from inside a step it takes, while the step works: the callback runs
// once, at the first of these the program does after the look is set up: opening a database
// connection, flushing a file to the disk, connecting to a server (a mail, a download). What
// the step showed before its work began can then be seen as it is on screen. Linking this file
// puts a recorder in front of the C library's connect, which it then makes. One at a time.

#include <functional>

namespace TestSupport {

class InsideTheStep {
public:
    explicit InsideTheStep(std::function<void()> look);
    ~InsideTheStep();
    InsideTheStep(const InsideTheStep&) = delete;
    InsideTheStep& operator=(const InsideTheStep&) = delete;

    // Whether the look was taken.
    bool Looked() const { return looked_; }

private:
    friend void LookInside();
    std::function<void()> look_;
    bool looked_ = false;
};

} // namespace TestSupport
