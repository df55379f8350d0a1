/*
 * Loads every picture, then checks that each number from Images::First to Images::Last decodes
 * with the size its number range gives and has an alpha channel only up to 125; 99 and 130 give
 * null images, and 112 and 113 give equal images.
 */
#include "foundation/images.h"
#include "support/fixtures.h"

namespace {

TEST(Images, EveryPictureDecodesInItsSize)
{
    Images::Load();
    auto sizeOf = [](int n) {
        if (n == 100)
            return QSize(64, 64);
        if (n <= 108)
            return QSize(10, 12);
        if (n <= 110)
            return QSize(48, 48);
        if (n <= 125)
            return QSize(16, 16);
        return QSize(150, 81);
    };
    for (int n = Images::First; n <= Images::Last; ++n) {
        const QImage& image = Images::Get(n);
        ASSERT_FALSE(image.isNull()) << n;
        EXPECT_EQ(image.size(), sizeOf(n)) << n;
        EXPECT_EQ(image.hasAlphaChannel(), n <= 125) << n;
    }
    EXPECT_TRUE(Images::Get(99).isNull());
    EXPECT_TRUE(Images::Get(130).isNull());
    EXPECT_EQ(Images::Get(112), Images::Get(113));
}

} // namespace
