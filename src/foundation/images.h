#pragma once

// The thirty built-in pictures, numbered 100 to 129.

#include <QPixmap>

namespace Images {

constexpr int First = 100;
constexpr int Last = 129;

// Decodes every picture from the program's data; one that cannot be decoded stays null.
void Load();

// The picture with this number; a null image for a number without one.
const QImage& Get(int number);
QPixmap Pixmap(int number);

} // namespace Images
