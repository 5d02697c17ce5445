// decryptToString: any block gives a text (possibly empty) of bounded size, never a crash.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "game/data/CorvaneCrypto.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool keyLoaded = CorvaneCrypto::loadKeyFromFile(WINTROVALE_ASSETS_DIR "/preferences.key");
    if (!keyLoaded) std::abort();
    bool complete = false;
    const std::string text = CorvaneCrypto::decryptToString(data, size, &complete);
    if (text.size() > CorvaneCrypto::kMaxDecompressedBytes) std::abort();
    // Whatever a whole block held must survive being written and read again.
    if (complete && CorvaneCrypto::decryptToString(CorvaneCrypto::encryptToString(text)) != text) std::abort();
    return 0;
}
