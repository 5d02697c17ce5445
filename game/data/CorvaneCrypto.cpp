/*
 * Text is deflated and then XORed with a repeating 64-byte key; reading runs the same two steps
 * backwards. The string forms do the work, and the raw-pointer forms wrap them and copy the result
 * into malloc'd memory. One key, held in this file's variables, serves all calls, so it has to be
 * set or loaded before the first scramble. Public functions test for the key themselves, because
 * scramble does not.
 */
#include "game/data/CorvaneCrypto.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace {

// The version named to zlib's initialisers; zlib only checks that the major number matches, so
// the stream layout check passes with any 1.x library.
constexpr const char* kZlibVersion = "1.2.8";
constexpr size_t kChunkBytes = 32768;
// A key file is 128 digits; anything much bigger is not a key file.
constexpr size_t kMaxKeyFileBytes = 4096;

// gHasKey, not the bytes here, decides whether a key is present.
CorvaneCrypto::Key gKey{};
bool gHasKey = false;

// Null stands for both empty input and a failed allocation; encryptString and decrypt report
// length 0 in either case.
unsigned char* copyToMalloc(const std::string& bytes) {
    if (bytes.empty()) return nullptr;
    auto* out = static_cast<unsigned char*>(std::malloc(bytes.size()));
    if (out) std::memcpy(out, bytes.data(), bytes.size());
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

void CorvaneCrypto::setKey(const Key& key) {
    gKey = key;
    gHasKey = true;
}

void CorvaneCrypto::clearKey() {
    gKey.fill(0);
    gHasKey = false;
}

bool CorvaneCrypto::hasKey() { return gHasKey; }

// Digits collect in a local key and are copied out only after the count is right, so a failed
// parse leaves the caller's key untouched.
bool CorvaneCrypto::parseKeyText(const std::string& text, Key& key) {
    size_t digits = 0;
    Key parsed{};
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        const int value = hexDigit(c);
        // The count is tested before the write: a 129th digit would otherwise land in parsed[64],
        // one past the end.
        if (value < 0 || digits >= kKeyLength * 2) return false;
        // The first digit of a pair is the high half. For "3f", digit 0 stores 0x30 and digit 1
        // ORs in 0x0f, giving 0x3f in parsed[0].
        parsed[digits / 2] = static_cast<uint8_t>(parsed[digits / 2] | (value << ((digits % 2) ? 0 : 4)));
        ++digits;
    }
    if (digits != kKeyLength * 2) return false;
    key = parsed;
    return true;
}

bool CorvaneCrypto::loadKeyFromFile(const std::string& nameOrPath) {
    std::string text;
    if (!engine::FileUtils::getInstance()->getFileData(nameOrPath, text, kMaxKeyFileBytes)) {
        engine::log("CorvaneCrypto: no key file \"%s\"", nameOrPath.c_str());
        return false;
    }
    Key key{};
    if (!parseKeyText(text, key)) {
        engine::log("CorvaneCrypto: key file \"%s\" is not 128 hex digits", nameOrPath.c_str());
        return false;
    }
    setKey(key);
    return true;
}

std::string CorvaneCrypto::scramble(const unsigned char* bytes, size_t length) {
    std::string out(length, '\0');
    // The mask equals i mod 64 only because kKeyLength is a power of two; byte 70 uses key byte 6.
    for (size_t i = 0; i < length; ++i) out[i] = static_cast<char>(bytes[i] ^ gKey[i & (kKeyLength - 1)]);
    return out;
}

unsigned char* CorvaneCrypto::encryptDecrypt(const unsigned char* bytes, size_t length) {
    if (length == 0) return nullptr;
    if (!gHasKey) {
        engine::log("CorvaneCrypto: no key set, nothing scrambled");
        return nullptr;
    }
    return copyToMalloc(scramble(bytes, length));
}

std::string CorvaneCrypto::compressString(const std::string& text, int level) {
    z_stream stream;
    // Zeroing leaves the allocator pointers null, which makes zlib use its own malloc and free; it
    // has to happen before the init call.
    std::memset(&stream, 0, sizeof(stream));
    if (deflateInit_(&stream, level, kZlibVersion, static_cast<int>(sizeof(z_stream))) != Z_OK) {
        engine::log("CorvaneCrypto: deflate cannot start at level %d", level);
        return std::string();
    }
    // zlib takes a non-const input pointer but never writes through it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());

    std::string result;
    unsigned char chunk[kChunkBytes];
    int status = Z_OK;
    do {
        stream.next_out = chunk;
        stream.avail_out = sizeof(chunk);
        // All the input is already in place, so Z_FINISH is used from the first call. Z_OK then
        // means the chunk filled up with output still pending, and Z_STREAM_END ends the loop.
        status = deflate(&stream, Z_FINISH);
        result.append(reinterpret_cast<const char*>(chunk), sizeof(chunk) - stream.avail_out);
    } while (status == Z_OK);
    deflateEnd(&stream);
    return result;
}

std::string CorvaneCrypto::decompressString(const std::string& data, bool* complete) {
    if (complete) *complete = false;
    z_stream stream;
    std::memset(&stream, 0, sizeof(stream));
    if (inflateInit_(&stream, kZlibVersion, static_cast<int>(sizeof(z_stream))) != Z_OK) {
        engine::log("CorvaneCrypto: inflate cannot start");
        return std::string();
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());

    std::string result;
    unsigned char chunk[kChunkBytes];
    int status = Z_OK;
    do {
        stream.next_out = chunk;
        stream.avail_out = sizeof(chunk);
        // Z_OK means there may be more to come. A truncated stream ends the loop with Z_BUF_ERROR
        // once no progress is possible, and damaged data ends it with an error code; what was
        // inflated up to then is kept.
        status = inflate(&stream, Z_NO_FLUSH);
        const size_t produced = sizeof(chunk) - stream.avail_out;
        // Tested before appending, so the result cannot pass the cap. After 512 full chunks it
        // holds exactly 16777216 bytes; one more byte trips this test, nothing is added, and
        // `complete` stays false.
        if (result.size() + produced > kMaxDecompressedBytes) {
            engine::log("CorvaneCrypto: inflated data passes %zu bytes, rest dropped", kMaxDecompressedBytes);
            result.append(reinterpret_cast<const char*>(chunk), kMaxDecompressedBytes - result.size());
            inflateEnd(&stream);
            return result;
        }
        result.append(reinterpret_cast<const char*>(chunk), produced);
    } while (status == Z_OK);
    inflateEnd(&stream);
    if (complete) *complete = status == Z_STREAM_END;
    return result;
}

std::string CorvaneCrypto::encryptToString(const std::string& text) {
    if (!gHasKey) {
        engine::log("CorvaneCrypto: no key set, nothing scrambled");
        return std::string();
    }
    const std::string compressed = compressString(text, 9);
    return scramble(reinterpret_cast<const unsigned char*>(compressed.data()), compressed.size());
}

std::string CorvaneCrypto::decryptToString(const std::string& block, bool* complete) {
    if (complete) *complete = false;
    // An empty block returns before the key test, so it logs nothing even when no key is set.
    if (block.empty()) return std::string();
    if (!gHasKey) {
        engine::log("CorvaneCrypto: no key set, nothing unscrambled");
        return std::string();
    }
    return decompressString(scramble(reinterpret_cast<const unsigned char*>(block.data()), block.size()), complete);
}

// With a key set, empty text still gives a non-empty block, since a zlib stream of nothing has a
// header and checksum.
unsigned char* CorvaneCrypto::encryptString(const std::string& text, size_t& length) {
    const std::string block = encryptToString(text);
    unsigned char* out = copyToMalloc(block);
    length = out ? block.size() : 0;
    return out;
}

unsigned char* CorvaneCrypto::encrypt(const unsigned char* bytes, size_t& length) {
    // The input is copied before encryptString overwrites `length`; with length 0 the pointer is
    // not read.
    const std::string text = length ? std::string(reinterpret_cast<const char*>(bytes), length) : std::string();
    return encryptString(text, length);
}

std::string CorvaneCrypto::decryptToString(const unsigned char* bytes, size_t length, bool* complete) {
    const std::string block = length ? std::string(reinterpret_cast<const char*>(bytes), length) : std::string();
    return decryptToString(block, complete);
}

// A block holding empty text and one that cannot be decoded both give null here; decryptToString
// with `complete` tells them apart.
unsigned char* CorvaneCrypto::decrypt(const unsigned char* bytes, size_t& length) {
    const std::string plain = decryptToString(bytes, length);
    unsigned char* out = copyToMalloc(plain);
    length = out ? plain.size() : 0;
    return out;
}
