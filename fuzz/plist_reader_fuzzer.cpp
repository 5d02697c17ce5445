// Property-list reader: any bytes give a dictionary or none, never a crash, a leak or unbounded work.

#include <cstddef>
#include <cstdint>

#include "engine/base/Dictionary.h"
#include "game/data/CorvaneDictionaryMaker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CorvaneDictionaryMaker maker;
    engine::Dictionary* dictionary = maker.dictionaryWithContentsOfData(reinterpret_cast<const char*>(data), size);
    if (dictionary) {
        // Walk the result so every value the reader made is touched.
        size_t total = 0;
        for (const auto& entry : *dictionary) total += entry.first.size();
        (void)total;
        dictionary->release();
    }
    return 0;
}
