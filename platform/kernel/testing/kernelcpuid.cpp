// Test controls: the CPUID override.
#include "platform/kernel/internal/syscpuidstate.h"
#include "platform/kernel/testing/kerneltesting.h"

#include <array>
#include <cstring>

// Replaces the shared CPUID override with the caller's leaves or an empty record, and packs vendor
// text into a leaf 0 result. The equality below lets the public limit also bound the copy loop.
static_assert(SYSCPUID_MAXOVERRIDE == SYSCPUID_OVERRIDESLOTS);

int32_t syssetcpuidoverride(int32_t hascpuid, const syscpuidleaf* leaves, int32_t count) {
    if (count < 0 || count > SYSCPUID_MAXOVERRIDE || (count > 0 && !leaves)) {
        return SYSERR_BADARGUMENT;
    }
    // Starting from an empty record keeps leaves of an earlier, longer override from lingering.
    syscpuidoverridden = syscpuidoverride{};
    for (int32_t i = 0; i < count; i++) {
        syscpuidoverridden.entries[static_cast<std::size_t>(i)] = {leaves[i].leaf,
                                                                   leaves[i].result};
    }
    syscpuidoverridden.count = count;
    syscpuidoverridden.hascpuid = hascpuid ? 1 : 0;
    syscpuidoverridden.active = 1;
    return 0;
}

void sysclearcpuidoverride() {
    syscpuidoverridden = syscpuidoverride{};
}

syscpuidresult sysvendorleaf(const char* vendor, uint32_t maxleaf) {
    std::array<char, 12> text{};
    if (vendor) {
        // Text beyond 12 characters is cut; a null vendor leaves twelve zero bytes.
        std::memcpy(text.data(), vendor, strnlen(vendor, text.size()));
    }
    syscpuidresult result{maxleaf, 0, 0, 0};
    // "ABCDEFGHIJKL" puts ABCD in ebx, EFGH in edx and IJKL in ecx.
    std::memcpy(&result.ebx, text.data(), 4);
    std::memcpy(&result.edx, text.data() + 4, 4);
    std::memcpy(&result.ecx, text.data() + 8, 4);
    return result;
}
