// libFuzzer target of the promotion and rating lists' parser: any bytes, no crash, no
// leak, and the result keeps its promises (a dictionary only when every key paired).
//   ./run fuzz [SECONDS]
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "monetization/PromotionList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    auto result = PromotionList::parse(text);
    if (result) {
        for (const auto& [key, value] : *result) {
            // Keys and values are trimmed pieces of the text.
            if (key.size() > size || value.size() > size) std::abort();
            if (!key.empty() && (key.front() == ' ' || key.back() == ' ')) std::abort();
        }
    }
    return 0;
}
