// The user of the run: lent by its owner, read by what records who changed a row.
#include "foundation/user.h"

#include <gtest/gtest.h>

#include <optional>

TEST(Users, TheOwnersNameHoldsWhileItsLendingLives)
{
    EXPECT_TRUE(Users::Current().isEmpty());
    QString owner = QStringLiteral("anna");
    {
        const Users::Lend lent(owner);
        EXPECT_EQ(Users::Current(), "anna");
        // The owner's own name, not a copy taken at the lending.
        owner = QStringLiteral("anna berg");
        EXPECT_EQ(Users::Current(), "anna berg");

        const QString other = QStringLiteral("carl");
        std::optional<Users::Lend> later(std::in_place, other);
        EXPECT_EQ(Users::Current(), "carl");
        // A lending that ends leaves nothing lent, not the one before it.
        later.reset();
        EXPECT_TRUE(Users::Current().isEmpty());
    }
    EXPECT_TRUE(Users::Current().isEmpty());
}
