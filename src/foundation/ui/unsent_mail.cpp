/*
 * Keeps a copy of a mail window's entries, taken by Take, and compares the window against it when
 * it closes.
 */
#include "foundation/ui/unsent_mail.h"

#include "foundation/languages.h"
#include "foundation/ui/form_entries.h"
#include "platform/platform.h"

namespace Lib {

void UnsentMail::Take(const QWidget* window)
{
    taken_ = RecordForm::EntriesOf({window});
}

bool UnsentMail::MayClose(const QWidget* window) const
{
    // An unchanged window closes without a question; otherwise only an explicit Yes lets it close.
    return RecordForm::EntriesOf({window}) == taken_ ||
           Platform::ShowMessage(Languages::Shared("Confirm"),
                                 Languages::Language("Clients", "DiscardMail"),
                                 Platform::Icon::Warning, Platform::Buttons::YesNo,
                                 Platform::Answer::No) == Platform::Answer::Yes;
}

} // namespace Lib
