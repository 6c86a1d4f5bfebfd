/*
 * Checks that integers are stored and fetched low byte first, in fixed widths of 16 and 32 bits
 * and in a byte count given by the caller, and that a write leaves its neighbours alone.
 */
#include "core/CLittleEndian.h"

#include <gtest/gtest.h>

#include <cstdint>

// High bits set in every byte, so a sign extension or a lost shift shows.
TEST(CLittleEndian, ReadsLowByteFirst) {
    const uint8_t bytes[8] = {0x81, 0x92, 0xA3, 0xB4, 0xC5, 0xD6, 0xE7, 0xF8};
    EXPECT_EQ(CLittleEndian::read16(bytes), 0x9281u);
    EXPECT_EQ(CLittleEndian::read32(bytes), 0xB4A39281u);
    EXPECT_EQ(CLittleEndian::read(bytes, 8), 0xF8E7D6C5B4A39281ull);
    EXPECT_EQ(CLittleEndian::read(bytes, 3), 0xA39281u);
    EXPECT_EQ(CLittleEndian::read(bytes, 0), 0u);
}

TEST(CLittleEndian, WritesWhatItReadsAndNoMore) {
    uint8_t bytes[10];
    for (uint8_t& b : bytes) b = 0x55;
    CLittleEndian::write32(bytes + 1, 0xFEDCBA98u);
    EXPECT_EQ(bytes[0], 0x55);
    EXPECT_EQ(bytes[1], 0x98);
    EXPECT_EQ(bytes[4], 0xFE);
    EXPECT_EQ(bytes[5], 0x55);
    EXPECT_EQ(CLittleEndian::read32(bytes + 1), 0xFEDCBA98u);

    // This replaces bytes 0 and 1 only. Byte 2 still holds 0xBA, the second lowest byte of the
    // 0xFEDCBA98 written from offset 1.
    CLittleEndian::write16(bytes, 0xA1B2);
    EXPECT_EQ(CLittleEndian::read16(bytes), 0xA1B2u);
    EXPECT_EQ(bytes[2], 0xBA);

    CLittleEndian::write(bytes + 1, 0x8877665544332211ull, 8);
    EXPECT_EQ(CLittleEndian::read(bytes + 1, 8), 0x8877665544332211ull);
    EXPECT_EQ(bytes[9], 0x55);
}
