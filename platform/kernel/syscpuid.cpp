// CPUID access, answered by the test override while one is set.
#include "platform/kernel/internal/syscpuidstate.h"
#include "platform/kernel/syskernel.h"

#include <cstddef>

#if defined(__x86_64__)
#include <cpuid.h>
#endif

syscpuidoverride syscpuidoverridden{};

int32_t syshascpuid() {
    if (syscpuidoverridden.active) {
        return syscpuidoverridden.hascpuid;
    }
#if defined(__x86_64__)
    return 1; // every x86-64 processor can flip the ID flag
#else
    return 0;
#endif
}

int32_t syscpuid(uint32_t leaf, syscpuidresult* out) {
    if (!out) {
        return SYSERR_BADARGUMENT;
    }
    *out = syscpuidresult{};
    if (!syshascpuid()) {
        return SYSERR_BADARGUMENT;
    }
    if (syscpuidoverridden.active) {
        for (int32_t i = 0; i < syscpuidoverridden.count; i++) {
            const syscpuidentry& entry = syscpuidoverridden.entries[static_cast<std::size_t>(i)];
            if (entry.leaf == leaf) {
                *out = entry.result;
            }
        }
        return 0;
    }
#if defined(__x86_64__)
    // Raw instruction, without the range check of __get_cpuid: callers see what the
    // processor answers, as they would on any leaf.
    __cpuid_count(leaf, 0, out->eax, out->ebx, out->ecx, out->edx);
#endif
    return 0;
}
