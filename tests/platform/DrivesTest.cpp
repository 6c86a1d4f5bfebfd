/*
 * Checks how mounted file systems become lettered drives: the root is C and discs take the
 * following letters. Most tests parse a fixed mount table or pass in a list, so their answers do
 * not depend on the machine; the last one reads the real system. Lookups go both ways, from a
 * Windows name to a drive type and from a mounted path to its drive.
 */
#include "platform/Drives.h"

#include <gtest/gtest.h>

using platform::Drives;
using platform::DriveType;

namespace {

// A mount table writes a space in a path as the octal escape \040. The table also holds a line
// that cannot be parsed and a disc listed twice.
const char* const kMountTable = "/dev/sda1 / ext4 rw,relatime 0 0\n"
                                "proc /proc proc rw 0 0\n"
                                "/dev/sr0 /media/user/GAME\\040DISC iso9660 ro 0 0\n"
                                "/dev/sdb1 /media/usb vfat rw 0 0\n"
                                "broken line\n"
                                "/dev/sr1 /mnt/dvd/ udf ro 0 0\n"
                                "/dev/sr0 /media/user/GAME\\040DISC iso9660 ro 0 0\n";

} // namespace

TEST(DrivesTest, RootIsCAndDiscsFollowInMountOrder) {
    const Drives drives = Drives::fromMountTable(kMountTable);
    // Seven lines give three drives: proc, the vfat stick, the broken line and the repeated disc
    // are left out.
    ASSERT_EQ(drives.list().size(), 3u);
    EXPECT_EQ(drives.list()[0].letter, 'C');
    EXPECT_EQ(drives.list()[0].mountPath, "/");
    EXPECT_EQ(drives.list()[1].letter, 'D');
    EXPECT_EQ(drives.list()[1].mountPath, "/media/user/GAME DISC");
    EXPECT_EQ(drives.list()[2].letter, 'E');
    // The slash that ends this path in the table is dropped.
    EXPECT_EQ(drives.list()[2].mountPath, "/mnt/dvd");
}

TEST(DrivesTest, AnswersDriveTypesAndFixedDisks) {
    const Drives drives = Drives::fromMountTable(kMountTable);
    // A name needs a letter and a colon to select a drive, so "Cos\\x" has none although it starts
    // with C.
    const struct {
        const char* name;
        DriveType type;
        bool hdd;
    } cases[] = {
        {"C:\\", DriveType::Fixed, true},        {"c:\\Games\\x", DriveType::Fixed, true},
        {"D:\\", DriveType::CdRom, false},       {"e:/setup", DriveType::CdRom, false},
        {"F:\\", DriveType::None, false},        {"", DriveType::None, false},
        {"Cos\\x", DriveType::None, false},      {"\\Games", DriveType::None, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(drives.type(c.name), c.type) << c.name;
        EXPECT_EQ(drives.isHdd(c.name), c.hdd) << c.name;
    }
}

TEST(DrivesTest, FindsTheDeepestDriveHoldingAPath) {
    const Drives drives = Drives::fromMountTable(kMountTable);
    EXPECT_EQ(drives.driveOf("/media/user/GAME DISC/setup")->letter, 'D');
    EXPECT_EQ(drives.driveOf("/media/user/GAME DISC")->letter, 'D');
    // A mount path must match whole folder names: "GAME DISCO" merely begins with "GAME DISC", so
    // the root holds it.
    EXPECT_EQ(drives.driveOf("/media/user/GAME DISCO")->letter, 'C');
    EXPECT_EQ(drives.driveOf("relative"), nullptr);
}

TEST(DrivesTest, InjectedListsAreTakenAsGiven) {
    // Letters are raised to capitals, ending slashes cut and the list ordered by letter, which
    // puts C ahead of Q.
    const Drives drives({{'q', "/srv/game/", DriveType::CdRom}, {'C', "/", DriveType::Fixed}});
    ASSERT_NE(drives.find('Q'), nullptr);
    EXPECT_EQ(drives.find('q')->mountPath, "/srv/game");
    EXPECT_EQ(drives.list().front().letter, 'C');
    EXPECT_EQ(drives.type("Q:\\"), DriveType::CdRom);
}

TEST(DrivesTest, TheSystemListStartsWithTheRoot) {
    const Drives drives = Drives::system();
    ASSERT_FALSE(drives.list().empty());
    EXPECT_EQ(drives.list().front().letter, 'C');
    EXPECT_EQ(drives.list().front().mountPath, "/");
}
