// CPUID access and its test override.
#include "platform/kernel/syskernel.h"
#include "platform/kernel/syskernelheadless.h"

#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <cpuid.h>
#endif

struct cpuidoverride {
    int32_t active;
    int32_t hascpuid;
    int32_t count;
    std::array<syscpuidleaf, SYSCPUID_MAXOVERRIDE> leaves;
};

static cpuidoverride activecpuidoverride{};

int32_t syshascpuid() {
    if (activecpuidoverride.active)
        return activecpuidoverride.hascpuid;
#if defined(__x86_64__)
    return 1; // every x86-64 processor can flip the ID flag
#else
    return 0;
#endif
}

int32_t syscpuid(uint32_t leaf, syscpuidresult* out) {
    if (!out)
        return SYSERR_BADARGUMENT;
    *out = syscpuidresult{};
    if (!syshascpuid())
        return SYSERR_BADARGUMENT;
    if (activecpuidoverride.active) {
        for (int32_t i = 0; i < activecpuidoverride.count; i++)
            if (activecpuidoverride.leaves[i].leaf == leaf)
                *out = activecpuidoverride.leaves[i].result;
        return 0;
    }
#if defined(__x86_64__)
    // Raw instruction, without the range check of __get_cpuid: callers see what the
    // processor answers, as they would on any leaf.
    __cpuid_count(leaf, 0, out->eax, out->ebx, out->ecx, out->edx);
#endif
    return 0;
}

int32_t syssetcpuidoverride(int32_t hascpuid, const syscpuidleaf* leaves, int32_t count) {
    if (count < 0 || count > SYSCPUID_MAXOVERRIDE || (count > 0 && !leaves))
        return SYSERR_BADARGUMENT;
    activecpuidoverride = cpuidoverride{};
    for (int32_t i = 0; i < count; i++)
        activecpuidoverride.leaves[i] = leaves[i];
    activecpuidoverride.count = count;
    activecpuidoverride.hascpuid = hascpuid ? 1 : 0;
    activecpuidoverride.active = 1;
    return 0;
}

void sysclearcpuidoverride() {
    activecpuidoverride = cpuidoverride{};
}

syscpuidresult sysvendorleaf(const char* vendor, uint32_t maxleaf) {
    std::array<char, 12> text{};
    if (vendor)
        std::memcpy(text.data(), vendor, strnlen(vendor, text.size()));
    syscpuidresult result{maxleaf, 0, 0, 0};
    std::memcpy(&result.ebx, text.data(), 4);
    std::memcpy(&result.edx, text.data() + 4, 4);
    std::memcpy(&result.ecx, text.data() + 8, 4);
    return result;
}
