/*
 * Decodes the built-in pictures once into a static array that Get and Pixmap read by number; until
 * Load runs, every picture read is a null image.
 */
#include "foundation/images.h"

#include <QImage>
#include <QString>

#include <array>

namespace Images {

namespace {
std::array<QImage, Last - First + 1>& Decoded()
{
    static std::array<QImage, Last - First + 1> images;
    return images;
}
} // namespace

void Load()
{
    // Number 100 goes to slot 0 and number 129 to slot 29.
    for (int number = First; number <= Last; ++number)
        Decoded()[number - First] = QImage(QStringLiteral(":/images/%1.png").arg(number));
}

const QImage& Get(int number)
{
    static const QImage none;
    if (number < First || number > Last)
        return none;
    return Decoded()[number - First];
}

QPixmap Pixmap(int number)
{
    return QPixmap::fromImage(Get(number));
}

} // namespace Images
