#include "resources/texts.h"

// ASCII keys, UTF-8 texts; blanks at either end of a text belong to it. Each group is a file of
// its own under texts/en/; the build gathers them all, in the order of the group names compared
// without regard to case, so a new group is a new pair of files (texts/en and texts/de).
const TextPair TextsEN[] = {
// clang-format off
#include "resources/text_groups_en.inc"
    // clang-format on
    {"_END_", ""},
};
