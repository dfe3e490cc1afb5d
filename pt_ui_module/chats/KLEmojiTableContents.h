#pragma once
// The constant catalogue of system emoji the emoji tables are built from:
// eight ordered lists, one per category, compiled into the module
// (KLEmojiTableContents.cpp is written by scripts/gen_emoji_table.py).
// Each row is a shortcode with its colons, its emoji as UTF-8 and whether
// it comes in the five skin tones (the variants follow the tone rule of
// KLEmojiUnicodeData).

#include <span>

namespace KLEmojiTable {

struct Row {
    const char* shortcode;  // ":thumbsup:"
    const char* emoji;      // UTF-8
    bool tones;
};

// In display order.
enum class Category { People, Nature, Food, Activity, Places, Objects, Symbols, Flags };
inline constexpr Category kDisplayOrder[] = {Category::People,  Category::Nature,  Category::Food,
                                             Category::Activity, Category::Places, Category::Objects,
                                             Category::Symbols, Category::Flags};

std::span<const Row> rows(Category category);
// The string-table key of the category's name.
const char* categoryKey(Category category);

} // namespace KLEmojiTable
