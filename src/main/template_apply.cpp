// Applying a template to the session form, and the picker's help.
#include "main/template_picker.h"

namespace Main {

// The session form arrives with the main window; until then nothing is applied.
TemplateApplied ApplyTemplateToSessionForm(const TemplateChoice&) { return TemplateApplied::Nothing; }

void HelpSelectTemplate() {}

} // namespace Main
