#pragma once

// The user of the run: the name they logged in with. Its owner (the start-up after the login,
// or a test's fixture) lends it while it lives; what records who changed a row (Created_By,
// Modified_By, the audit log) takes the lent one.

#include <QString>

namespace Users {

// The name lent last and still lent; empty while none is (a database without therapists
// asks for no login).
QString Current();

// Lends the owner's user name to every layer while it lives. A lending that ends leaves
// nothing lent, unless another was lent since.
class Lend {
public:
    explicit Lend(const QString& name);
    ~Lend();
    Lend(const Lend&) = delete;
    Lend& operator=(const Lend&) = delete;

private:
    const QString* name_;
};

} // namespace Users
