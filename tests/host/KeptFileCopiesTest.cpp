/*
 * Checks how a file is set aside under a numbered name next to it. keepAside() moves the file to
 * one number above the highest existing copy and returns the new path, and list() gives the copies
 * from oldest to newest. Old copies beyond the limit are dropped, but numbers are not handed out
 * again.
 */
#include "host/desktop/KeptFileCopies.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestFileSystem.h"

using host::KeptFileCopies;

TEST(KeptFileCopies, NumbersGoOnFromTheNewestAndOnlyTheNewestFiveStay) {
    TempDirectory dir;
    const std::string path = dir.file("gameServices.txt");
    for (int round = 1; round <= 7; ++round) {
        SCOPED_TRACE(round);
        writeFile(path, "round " + std::to_string(round));
        EXPECT_EQ(KeptFileCopies::keepAside(path), path + ".kept-" + std::to_string(round));
        // The file is moved, not copied, so the next round can write a new one at the same path.
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    const std::vector<std::string> kept = KeptFileCopies::list(path);
    ASSERT_EQ(kept.size(), KeptFileCopies::kMaxKept);
    for (size_t i = 0; i < kept.size(); ++i) {
        SCOPED_TRACE(i);
        // Seven rounds with five copies kept leave numbers 3 to 7, so index 0 is copy 3 and index
        // 4 is copy 7.
        EXPECT_EQ(kept[i], path + ".kept-" + std::to_string(i + 3));
        EXPECT_EQ(readFile(kept[i]), "round " + std::to_string(i + 3));
    }
}

TEST(KeptFileCopies, AnEarlierCopyIsNeverReplaced) {
    TempDirectory dir;
    const std::string path = dir.file("gameServices.txt");
    // Copies numbered out of order, and names that only look like copies.
    writeFile(path + ".kept-9", "nine");
    writeFile(path + ".kept-2", "two");
    writeFile(path + ".kept-", "no number");
    writeFile(path + ".kept-x1", "not a number");
    // Twenty nines do not fit in 64 bits, so this must not be taken for the highest number.
    writeFile(path + ".kept-99999999999999999999", "too long a number");
    writeFile(path, "current");
    // The next number follows the highest, 9, and does not fill the gap after 2.
    EXPECT_EQ(KeptFileCopies::keepAside(path), path + ".kept-10");
    EXPECT_EQ(readFile(path + ".kept-10"), "current");
    EXPECT_EQ(readFile(path + ".kept-9"), "nine");
    EXPECT_EQ(readFile(path + ".kept-2"), "two");
    // Ordered by number: as text, "10" would come before "2".
    EXPECT_EQ(KeptFileCopies::list(path),
              (std::vector<std::string>{path + ".kept-2", path + ".kept-9", path + ".kept-10"}));
    // The look-alikes are not copies and are left alone.
    EXPECT_EQ(readFile(path + ".kept-"), "no number");
    EXPECT_EQ(readFile(path + ".kept-x1"), "not a number");
    EXPECT_EQ(readFile(path + ".kept-99999999999999999999"), "too long a number");
}

TEST(KeptFileCopies, AMissingFileKeepsNothing) {
    TempDirectory dir;
    const std::string path = dir.file("gameServices.txt");
    EXPECT_EQ(KeptFileCopies::keepAside(path), "");
    EXPECT_TRUE(KeptFileCopies::list(path).empty());
}
