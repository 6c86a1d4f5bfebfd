/*
 * Checks the mapping from SDL scancodes to DirectInput key codes: sample keys against fixed
 * numbers, then the answer 0 for keys without a code and for numbers outside the table, then
 * distinct codes for letters and digits. As 0 stands for no code, it must not turn up for a key
 * that has one.
 */
#include "platform/DikTable.h"

#include <SDL_keyboard.h>
#include <gtest/gtest.h>

namespace {

using platform::DikTable;

TEST(DikTableTest, KeysGetTheirDirectInputCodes) {
    struct Case {
        SDL_Scancode scancode;
        int key;
    };
    // Several keys differ from a partner by exactly 128: Return is 28 and keypad Enter 156, left
    // Ctrl 29 and right Ctrl 157, keypad 7 is 71 and Home 199.
    const Case cases[] = {
        {SDL_SCANCODE_ESCAPE, 1},     {SDL_SCANCODE_1, 2},          {SDL_SCANCODE_9, 10},
        {SDL_SCANCODE_0, 11},         {SDL_SCANCODE_MINUS, 12},     {SDL_SCANCODE_BACKSPACE, 14},
        {SDL_SCANCODE_Q, 16},         {SDL_SCANCODE_P, 25},         {SDL_SCANCODE_RETURN, 28},
        {SDL_SCANCODE_LCTRL, 29},     {SDL_SCANCODE_A, 30},         {SDL_SCANCODE_L, 38},
        {SDL_SCANCODE_LSHIFT, 42},    {SDL_SCANCODE_Z, 44},         {SDL_SCANCODE_M, 50},
        {SDL_SCANCODE_COMMA, 51},     {SDL_SCANCODE_SLASH, 53},     {SDL_SCANCODE_RSHIFT, 54},
        {SDL_SCANCODE_LALT, 56},      {SDL_SCANCODE_SPACE, 57},     {SDL_SCANCODE_F1, 59},
        {SDL_SCANCODE_F10, 68},       {SDL_SCANCODE_KP_7, 71},      {SDL_SCANCODE_KP_MINUS, 74},
        {SDL_SCANCODE_KP_PLUS, 78},   {SDL_SCANCODE_KP_0, 82},      {SDL_SCANCODE_F11, 87},
        {SDL_SCANCODE_F12, 88},       {SDL_SCANCODE_KP_ENTER, 156}, {SDL_SCANCODE_RCTRL, 157},
        {SDL_SCANCODE_KP_DIVIDE, 181}, {SDL_SCANCODE_RALT, 184},    {SDL_SCANCODE_HOME, 199},
        {SDL_SCANCODE_UP, 200},       {SDL_SCANCODE_PAGEUP, 201},   {SDL_SCANCODE_LEFT, 203},
        {SDL_SCANCODE_RIGHT, 205},    {SDL_SCANCODE_END, 207},      {SDL_SCANCODE_DOWN, 208},
        {SDL_SCANCODE_PAGEDOWN, 209}, {SDL_SCANCODE_INSERT, 210},   {SDL_SCANCODE_DELETE, 211},
        {SDL_SCANCODE_LGUI, 219},     {SDL_SCANCODE_NONUSBACKSLASH, 86},
    };
    for (const Case& c : cases) EXPECT_EQ(DikTable::fromScancode(c.scancode), c.key) << SDL_GetScancodeName(c.scancode);
}

TEST(DikTableTest, KeysWithoutACodeAndNumbersOutsideTheTableGiveZero) {
    // -1 and SDL_NUM_SCANCODES lie just past the two ends of the scancode range.
    for (int scancode : {int(SDL_SCANCODE_UNKNOWN), int(SDL_SCANCODE_F24), int(SDL_SCANCODE_KBDILLUMUP), -1,
                         int(SDL_NUM_SCANCODES), 100000})
        EXPECT_EQ(DikTable::fromScancode(scancode), 0) << scancode;
}

TEST(DikTableTest, NoTwoKeysOfTheLettersAndDigitsShareACode) {
    // Indexed by key code, so the codes tested here have to stay below 256.
    bool seen[256] = {};
    // SDL numbers A to Z, then 1 to 9, then 0 without gaps, so the loop visits 36 keys.
    for (int scancode = SDL_SCANCODE_A; scancode <= SDL_SCANCODE_0; ++scancode) {
        const int key = DikTable::fromScancode(scancode);
        ASSERT_NE(key, 0) << scancode;
        EXPECT_FALSE(seen[key]) << scancode;
        seen[key] = true;
    }
}

} // namespace
