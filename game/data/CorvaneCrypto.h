#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

/// Compresses and scrambles the preferences file and reverses both steps. A stored block is the zlib
/// stream (level 9) of the text with byte i XORed with key byte (i mod 64); it has no header or
/// length of its own. Buffers handed out as raw pointers are malloc'd and freed by the caller.
///
/// The key is not compiled in: it is read at start from the resource kKeyResourceName (128 hex
/// digits) or set with setKey. Until a key is set the scrambling functions return empty results
/// and log one line, so nothing is ever written with a wrong key.
class CorvaneCrypto {
public:
    static constexpr size_t kKeyLength = 64;
    using Key = std::array<uint8_t, kKeyLength>;

    /// The resource that holds the key: 128 hex digits, blanks and line breaks ignored.
    static constexpr const char* kKeyResourceName = "preferences.key";
    /// Inflating stops here, so a small block cannot expand without limit.
    static constexpr size_t kMaxDecompressedBytes = 16u << 20;

    static void setKey(const Key& key);
    /// Forgets the key (tests); the scrambling functions fail until a new one is set.
    static void clearKey();
    static bool hasKey();
    /// Reads the key from a resource name or path through the engine's file access. False (the key
    /// left as it was, one log line) when the file is missing or is not 128 hex digits.
    static bool loadKeyFromFile(const std::string& nameOrPath = kKeyResourceName);
    /// Parses 128 hex digits (blanks allowed between them); false when the text is anything else.
    static bool parseKeyText(const std::string& text, Key& key);

    /// A malloc'd copy of `bytes` XORed with the key; applying it twice gives the input back. Null
    /// when length is 0 or no key is set.
    static unsigned char* encryptDecrypt(const unsigned char* bytes, size_t length);

    /// The zlib stream of `text` at `level` (0..9, or -1 for zlib's default).
    static std::string compressString(const std::string& text, int level);
    /// The bytes inflated from a zlib stream: everything produced before the stream ended, failed
    /// or reached kMaxDecompressedBytes. `complete` (optional) tells whether the stream ended cleanly.
    static std::string decompressString(const std::string& data, bool* complete = nullptr);

    /// Compressed at level 9, then scrambled; malloc'd, `length` receives its size. Null with
    /// length 0 when no key is set.
    static unsigned char* encryptString(const std::string& text, size_t& length);
    /// The same for a raw block: `length` is the input's size on entry and the block's on return.
    static unsigned char* encrypt(const unsigned char* bytes, size_t& length);
    /// Unscrambled, then inflated: the text (or the prefix that survived damage). `complete`
    /// (optional) is true only when the block was a whole zlib stream under this key.
    static std::string decryptToString(const unsigned char* bytes, size_t length, bool* complete = nullptr);
    /// The same for a raw block: `length` is the block's size on entry and the plain size on return.
    /// Null with length 0 when nothing was decoded.
    static unsigned char* decrypt(const unsigned char* bytes, size_t& length);

    /// The byte string forms the preferences code uses.
    static std::string encryptToString(const std::string& text);
    static std::string decryptToString(const std::string& block, bool* complete = nullptr);

private:
    static std::string scramble(const unsigned char* bytes, size_t length);
};
