// decryptToString: any block gives a text (possibly empty) of bounded size, never a crash.
//
// With the first byte even the rest is the stored block as it is. With it odd the rest is taken as
// the zlib stream inside a block and scrambled first, so the inflate loop sees the fuzzer's own
// streams instead of stopping at a header that almost never survives unscrambling.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/data/CorvaneCrypto.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool keyLoaded = CorvaneCrypto::loadKeyFromFile(WINTROVALE_ASSETS_DIR "/preferences.key");
    if (!keyLoaded) std::abort();
    if (size == 0) return 0;
    const unsigned char* rest = data + 1;
    const size_t restSize = size - 1;
    std::string block(reinterpret_cast<const char*>(rest), restSize);
    if ((data[0] & 1) && restSize > 0) {
        unsigned char* scrambled = CorvaneCrypto::encryptDecrypt(rest, restSize);
        if (!scrambled) std::abort();
        block.assign(reinterpret_cast<const char*>(scrambled), restSize);
        std::free(scrambled);
    }
    bool complete = false;
    const std::string text = CorvaneCrypto::decryptToString(block, &complete);
    if (text.size() > CorvaneCrypto::kMaxDecompressedBytes) std::abort();
    // Whatever a whole block held must survive being written and read again.
    if (complete && CorvaneCrypto::decryptToString(CorvaneCrypto::encryptToString(text)) != text) std::abort();
    return 0;
}
