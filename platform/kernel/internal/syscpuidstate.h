// Internal: the CPUID override, shared by syscpuid and its test controls.
#pragma once
#include "platform/kernel/syskernel.h"

#include <array>
#include <cstdint>

constexpr int32_t SYSCPUID_OVERRIDESLOTS = 8;

struct syscpuidentry {
    uint32_t leaf;
    syscpuidresult result;
};

struct syscpuidoverride {
    int32_t active;
    int32_t hascpuid;
    int32_t count;
    std::array<syscpuidentry, SYSCPUID_OVERRIDESLOTS> entries;
};

extern syscpuidoverride syscpuidoverridden;
