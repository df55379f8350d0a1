/*
 * Passes the program's normal, bold and large bold fonts from Lib on to the record windows.
 */
#include "forms/record_form_fonts.h"

#include "foundation/ui/lib_widgets.h"

namespace RecordForm {

QFont NormalFont()
{
    return Lib::FontNormal();
}
QFont BoldFont()
{
    return Lib::FontBold();
}
QFont BoldLargeFont()
{
    return Lib::FontBoldLarge();
}

} // namespace RecordForm
