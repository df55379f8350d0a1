// A document and the writer state it owns.

#include "pdf/pdf_state.h"

namespace Pdf {

Document::Document() : writer_(std::make_unique<Writer>(*this))
{
    // Not in the writer's constructor: registering the hooks runs one of this document's
    // operations.
    writer_->RegisterAllBuiltinHooks();
}

Document::~Document() = default;

Writer::Writer(Document& owner) : Owner(owner) {}

} // namespace Pdf
