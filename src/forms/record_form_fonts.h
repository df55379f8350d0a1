#pragma once

// The program's three fonts as the record windows use them (Arial 11, 11 bold, 13 bold); the
// platform's choice of the same size when the start-up could not make them.

#include <QFont>

namespace RecordForm {
QFont NormalFont();
QFont BoldFont();
QFont BoldLargeFont();
} // namespace RecordForm
