#include "forms/record_form_fonts.h"

#include "foundation/records.h"

namespace RecordForm {

namespace {
QFont Fallback(int pointSize, bool bold)
{
    return QFont(QStringLiteral("Arial"), pointSize, bold ? QFont::Bold : QFont::Normal);
}
} // namespace

QFont NormalFont()
{
    return AppState.FontNormal.value_or(Fallback(11, false));
}
QFont BoldFont()
{
    return AppState.FontBold.value_or(Fallback(11, true));
}
QFont BoldLargeFont()
{
    return AppState.FontBoldLarge.value_or(Fallback(13, true));
}

} // namespace RecordForm
