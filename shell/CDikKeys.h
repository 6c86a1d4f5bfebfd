#pragma once

// DirectInput key codes of the US layout that the keyboard and the window
// both turn into characters: the letters, the digits and Space.
struct CDikKeys {
    /// The key code of Space.
    static constexpr int SPACE = 57;
    /// The key codes of A to Z.
    static constexpr unsigned char LETTERS[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                                  49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    /// The key codes of 0 to 9.
    static constexpr unsigned char DIGITS[10] = {11, 2, 3, 4, 5, 6, 7, 8, 9, 10};
};
