#pragma once

// The built-in text tables: pairs of UTF-8 texts. ("_GROUP_", name) opens a group, every other
// pair is (key, text) of the group opened last, ("_END_", "") ends the table.

struct TextPair {
    const char* first;
    const char* second;
};

extern const TextPair TextsEN[];
extern const TextPair TextsDE[];
