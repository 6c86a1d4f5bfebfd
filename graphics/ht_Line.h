#pragma once
#include <vector>

/// Where one word of a text was last drawn (screen x of its first and last pixel column) and the colour
/// it has of its own (a pixel value, or ht_Word::NO_COLOR).
struct ht_Word {
    /// The colour of a word that has none of its own.
    static constexpr int NO_COLOR = 65536;
    int left = 0;
    int right = 0;
    int color = NO_COLOR;
    /// Whether a drawing has written this word's span since the text was last set (a word without a span
    /// is found by no point).
    bool drawn = false;
};

/// The hit-test record of one line of a text: its words and, from its first drawing after the text was
/// set, its vertical span on the screen.
struct ht_Line {
    /// The number of the line's first word within the whole text.
    int firstWord = 0;
    /// Screen y of the line's top.
    int top = 0;
    /// top plus the font's height.
    int bottom = 0;
    /// One record per word, in order.
    std::vector<ht_Word> words;
    /// The number of words.
    int wordCount() const { return static_cast<int>(words.size()); }
};
