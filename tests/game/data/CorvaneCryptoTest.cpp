/*
 * Checks the block format used for stored texts: a text is deflated into a zlib stream, each byte
 * is xored with a repeating 64-byte key, and reading undoes both steps. The key is static state
 * shared by the whole process, so the fixture sets a known one before each test and clears it
 * afterwards, while the tests without the fixture clear it themselves. Raw calls return
 * malloc-style buffers, null on failure, that the test must free. Random inputs use fixed seeds,
 * so a failure can be repeated.
 */
#include "game/data/CorvaneCrypto.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <random>

#include "data/TestFiles.h"
#include "engine/base/Log.h"

namespace {

// Byte i is start + 7 * i modulo 256: start 3 gives 3, 10, 17 and, at byte 63, 444 - 256 = 188. As
// 7 is odd, all 64 bytes differ, so reading the key at a wrong offset cannot go unnoticed.
CorvaneCrypto::Key countingKey(uint8_t start) {
    CorvaneCrypto::Key key{};
    for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<uint8_t>(start + 7 * i);
    return key;
}

// The standard fixes the output of mt19937, so a length and seed give the same bytes on every
// platform.
std::string randomBytes(size_t length, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(length, '\0');
    for (char& c : bytes) c = static_cast<char>(generator() & 0xFF);
    return bytes;
}

// Nothing is copied: the pointer is good only while the string lives, which for a temporary is the
// end of the full expression.
const unsigned char* bytesOf(const std::string& text) { return reinterpret_cast<const unsigned char*>(text.data()); }

class CorvaneCryptoTest : public ::testing::Test {
protected:
    void SetUp() override { CorvaneCrypto::setKey(countingKey(3)); }
    // A key left behind would break tests that expect to start without one, such as the first load
    // in the resource test below.
    void TearDown() override { CorvaneCrypto::clearKey(); }
};

TEST_F(CorvaneCryptoTest, ScramblingTwiceGivesTheInputBack) {
    // The lengths sit on and around the 64-byte key size; 200 is three full rounds and 8 bytes
    // more.
    for (size_t length : {size_t{0}, size_t{1}, size_t{63}, size_t{64}, size_t{65}, size_t{200}}) {
        SCOPED_TRACE(length);
        const std::string input = randomBytes(length, static_cast<unsigned>(length));
        unsigned char* once = CorvaneCrypto::encryptDecrypt(bytesOf(input), input.size());
        // For length 0 `once` is null, so this call is made with a null input of size 0. Freeing
        // null does nothing, so the cleanup below needs no case of its own.
        unsigned char* twice = CorvaneCrypto::encryptDecrypt(once, input.size());
        if (length == 0) {
            EXPECT_EQ(once, nullptr);
        } else {
            ASSERT_NE(twice, nullptr);
            // This holds even for one byte, because the first key byte is 3 and xor with a nonzero
            // value always changes the input.
            EXPECT_NE(std::string(reinterpret_cast<char*>(once), length), input);
            EXPECT_EQ(std::string(reinterpret_cast<char*>(twice), length), input);
        }
        std::free(once);
        std::free(twice);
    }
}

TEST_F(CorvaneCryptoTest, EveryBlockStartsAtKeyByteZeroAndTheKeyRepeatsEverySixtyFourBytes) {
    const CorvaneCrypto::Key key = countingKey(3);
    // Zero xor a key byte is that key byte, so the output shows the key as it is applied. 130
    // bytes are two full rounds and two bytes more: byte 129 is 129 - 128 = 1 in the third round.
    const std::string zeros(130, '\0');
    unsigned char* out = CorvaneCrypto::encryptDecrypt(bytesOf(zeros), zeros.size());
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out[0], key[0]);
    EXPECT_EQ(out[63], key[63]);
    EXPECT_EQ(out[64], key[0]);
    EXPECT_EQ(out[65], key[1]);
    EXPECT_EQ(out[129], key[1]);
    std::free(out);
}

TEST_F(CorvaneCryptoTest, StoredBlockIsTheLevelNineZlibStreamXoredWithTheKey) {
    const std::string text = "The One,1,filler\nThe True,1,filler\n";
    // zlib's own one-call compressor at level 9 makes the same stream as the game's deflate loop.
    std::string expected(compressBound(text.size()), '\0');
    // compress2 reads this as the room available and replaces it with the length really written,
    // hence the resize afterwards.
    uLongf expectedLength = expected.size();
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(&expected[0]), &expectedLength, bytesOf(text), text.size(), 9), Z_OK);
    expected.resize(expectedLength);
    EXPECT_EQ(CorvaneCrypto::compressString(text, 9), expected);

    size_t length = 0;
    unsigned char* block = CorvaneCrypto::encryptString(text, length);
    ASSERT_EQ(length, expected.size());
    const CorvaneCrypto::Key key = countingKey(3);
    for (size_t i = 0; i < length; ++i) {
        // Without the cast a signed char would spoil the comparison: the stream's second byte,
        // 0xDA, would widen to -38, and its xor with the key would be negative, which no block
        // byte can equal.
        ASSERT_EQ(block[i], static_cast<unsigned char>(expected[i]) ^ key[i % 64]) << "byte " << i;
    }
    std::free(block);
}

TEST_F(CorvaneCryptoTest, TextsComeBackWholeWhateverTheirSize) {
    const std::string incompressible = randomBytes(100000, 42);
    // Makes sure the last row below really gives a long stream; random bytes hardly shrink.
    ASSERT_GT(CorvaneCrypto::compressString(incompressible, 9).size(), 32768u);
    // The row with zeros passes its length, 4, because a bare literal would end at the first zero
    // and leave only "a".
    const struct {
        const char* name;
        std::string text;
    } cases[] = {{"empty", ""},
                 {"one character", "x"},
                 {"with zeros", std::string("a\0b\0", 4)},
                 {"several output buffers", incompressible}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        size_t length = 0;
        unsigned char* block = CorvaneCrypto::encryptString(row.text, length);
        // Even the empty text gives a block, since an empty zlib stream still has a header and a
        // checksum. Only the bare xor returns null for no bytes.
        ASSERT_NE(block, nullptr);
        bool complete = false;
        EXPECT_EQ(CorvaneCrypto::decryptToString(block, length, &complete), row.text);
        EXPECT_TRUE(complete);
        std::free(block);
    }
}

TEST_F(CorvaneCryptoTest, RawBlockPairReplacesTheLengthBothWays) {
    const std::string text(5000, 'q');
    // The length goes both ways: 5000 goes in and the block size comes out, then the block size
    // goes in and 5000 comes out.
    size_t length = text.size();
    unsigned char* block = CorvaneCrypto::encrypt(bytesOf(text), length);
    ASSERT_NE(block, nullptr);
    EXPECT_LT(length, text.size());
    unsigned char* plain = CorvaneCrypto::decrypt(block, length);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(plain), length), text);
    std::free(block);
    std::free(plain);
}

TEST_F(CorvaneCryptoTest, TruncatedBlockGivesAPrefixOfTheText) {
    std::string text;
    // The numbers run 0, 919, 838 and repeat only after 1000 lines, which keeps the stream long
    // enough for cuts in different places.
    for (int i = 0; i < 3000; ++i) text += "line " + std::to_string(i * 7919 % 1000) + ",value,filler\n";
    const std::string block = CorvaneCrypto::encryptToString(text);
    // Cuts 1 and 2 fall within or just after the two-byte header. Losing one byte at the end
    // damages only the four-byte checksum; losing five also takes the last byte of compressed
    // data.
    for (size_t cut :
         {size_t{1}, size_t{2}, size_t{5}, block.size() / 3, block.size() / 2, block.size() - 5, block.size() - 1}) {
        SCOPED_TRACE(cut);
        // Starts as true so that the check fails unless the call itself writes false.
        bool complete = true;
        const std::string decoded = CorvaneCrypto::decryptToString(block.substr(0, cut), &complete);
        EXPECT_FALSE(complete);
        EXPECT_LT(decoded.size(), text.size() + 1);
        EXPECT_EQ(text.compare(0, decoded.size(), decoded), 0);
    }
    // The trailer holds only the checksum: losing it still gives most of the text.
    EXPECT_GT(CorvaneCrypto::decryptToString(block.substr(0, block.size() - 1)).size(), text.size() / 2);
}

TEST_F(CorvaneCryptoTest, BlockReadsBackOnlyWithTheKeyItWasWrittenWith) {
    const std::string text = "The One Five Five,155,filler\n";
    const std::string block = CorvaneCrypto::encryptToString(text);
    // Every byte of this key is 87 above the other one, modulo 256. A stream starting with 0x78
    // would come out starting with 0x78 ^ 3 ^ 90 = 0x21, which does not name the deflate method.
    CorvaneCrypto::setKey(countingKey(90));
    bool complete = true;
    const std::string wrong = CorvaneCrypto::decryptToString(block, &complete);
    EXPECT_FALSE(complete);
    EXPECT_NE(wrong, text);
    // With the first key back the same block reads whole, so the key alone caused the failure.
    CorvaneCrypto::setKey(countingKey(3));
    EXPECT_EQ(CorvaneCrypto::decryptToString(block, &complete), text);
    EXPECT_TRUE(complete);
}

TEST_F(CorvaneCryptoTest, DamagedInputGivesShortOrEmptyTextWithoutError) {
    const struct {
        const char* name;
        std::string block;
    } cases[] = {{"empty", ""}, {"one byte", "x"}, {"garbage", randomBytes(4096, 7)}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        bool complete = true;
        const std::string decoded = CorvaneCrypto::decryptToString(row.block, &complete);
        EXPECT_FALSE(complete);
        EXPECT_LT(decoded.size(), 4096u);
    }
    EXPECT_EQ(CorvaneCrypto::decryptToString(std::string()), "");
}

TEST_F(CorvaneCryptoTest, InflatingStopsAtItsBound) {
    // 40 MB of zeros compress to about 40 KB: a small file must not be able to fill memory.
    const std::string bomb = CorvaneCrypto::compressString(std::string(40u << 20, '\0'), 9);
    ASSERT_LT(bomb.size(), 100000u);
    engine::LogCapture log;
    bool complete = true;
    const std::string inflated = CorvaneCrypto::decompressString(bomb, &complete);
    // Text up to the bound is kept, not thrown away; the flag tells the caller that it was cut,
    // and the whole call logs one line.
    EXPECT_EQ(inflated.size(), CorvaneCrypto::kMaxDecompressedBytes);
    EXPECT_FALSE(complete);
    EXPECT_EQ(log.lineCount(), 1);
    EXPECT_TRUE(log.contains("CorvaneCrypto"));
}

TEST_F(CorvaneCryptoTest, WithoutAKeyNothingIsScrambled) {
    CorvaneCrypto::clearKey();
    engine::LogCapture log;
    // Any nonzero start will do: it shows that a failed call resets the length to 0.
    size_t length = 99;
    EXPECT_EQ(CorvaneCrypto::encryptString("text", length), nullptr);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(CorvaneCrypto::encryptDecrypt(bytesOf(std::string("abc")), 3), nullptr);
    EXPECT_EQ(CorvaneCrypto::decryptToString(std::string("abc")), "");
    EXPECT_EQ(log.lineCount(), 3);
}

TEST(CorvaneCryptoKeyTest, KeyTextIsExactlyOneHundredTwentyEightHexDigits) {
    const std::string digits =
        "00112233445566778899aabbccddeeff00112233445566778899AABBCCDDEEFF"
        "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
    const struct {
        const char* name;
        std::string text;
        bool valid;
    } cases[] = {
        {"plain", digits, true},
        {"two lines and blanks", digits.substr(0, 64) + "\n  " + digits.substr(64) + "\r\n", true},
        {"one digit short", digits.substr(1), false},
        {"one digit long", digits + "0", false},
        {"not hex", "g" + digits.substr(1), false},
        {"empty", "", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        CorvaneCrypto::Key key{};
        EXPECT_EQ(CorvaneCrypto::parseKeyText(row.text, key), row.valid);
        if (row.valid) {
            // Two digits make one byte. Byte 10 comes from lower-case digits and byte 31 from
            // upper-case ones, so both spellings are covered.
            EXPECT_EQ(key[0], 0x00);
            EXPECT_EQ(key[10], 0xAA);
            EXPECT_EQ(key[31], 0xFF);
            EXPECT_EQ(key[63], 0xEF);
        }
    }
}

TEST(CorvaneCryptoKeyTest, KeyComesFromTheResourcesAndABadKeyFileKeepsTheOldKey) {
    TestFiles files;
    engine::LogCapture log;
    EXPECT_FALSE(CorvaneCrypto::loadKeyFromFile());
    EXPECT_FALSE(CorvaneCrypto::hasKey());
    ASSERT_TRUE(TestFiles::writeFile(files.resources() + CorvaneCrypto::kKeyResourceName, std::string(128, 'a')));
    EXPECT_TRUE(CorvaneCrypto::loadKeyFromFile());
    EXPECT_TRUE(CorvaneCrypto::hasKey());
    const std::string block = CorvaneCrypto::encryptToString("kept");
    ASSERT_TRUE(TestFiles::writeFile(files.resources() + CorvaneCrypto::kKeyResourceName, "not a key"));
    EXPECT_FALSE(CorvaneCrypto::loadKeyFromFile());
    // Reading the earlier block proves that the old key itself survived the bad file, not merely
    // that some key is set.
    EXPECT_EQ(CorvaneCrypto::decryptToString(block), "kept");
    // The missing file and the bad text log one line each; the good load logs nothing.
    EXPECT_EQ(log.lineCount(), 2);
    CorvaneCrypto::clearKey();
}

TEST(CorvaneCryptoKeyTest, TheShippedKeyFileHoldsAKey) {
    useDefaultPreferencesKey();
    EXPECT_TRUE(CorvaneCrypto::hasKey());
    CorvaneCrypto::clearKey();
}

}  // namespace
