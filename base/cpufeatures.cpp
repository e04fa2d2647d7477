// The processor feature word from CPUID.
#include "base/cpufeatures.h"

#include "platform/kernel/syskernel.h"

#include <cstring>

uint32_t cpufeatures = 0;

namespace {

constexpr uint32_t CPUBIT_MMXEXT = 0x00400000;   // bit 22
constexpr uint32_t CPUBIT_SSE = 0x02000000;      // bit 25
constexpr uint32_t CPUBIT_3DNOWEXT = 0x40000000; // bit 30
constexpr uint32_t CPUBIT_3DNOW = 0x80000000;    // bit 31
constexpr uint32_t CPUID_EXTENDED = 0x80000000;

} // namespace

uint32_t detectcpu() {
    if (!syshascpuid()) {
        return 0;
    }
    syscpuidresult leaf0{};
    if (syscpuid(0, &leaf0) != 0 || leaf0.eax == 0) {
        return 0;
    }
    // Leaf 0 gives the vendor name in EBX, EDX, ECX order, and vendor has no terminating zero, so
    // exactly 12 bytes are compared.
    char vendor[12];
    std::memcpy(vendor, &leaf0.ebx, 4);
    std::memcpy(vendor + 4, &leaf0.edx, 4);
    std::memcpy(vendor + 8, &leaf0.ecx, 4);
    const bool amd = std::memcmp(vendor, "AuthenticAMD", 12) == 0;

    syscpuidresult leaf1{};
    syscpuid(1, &leaf1);
    // Leaf 1 uses bits 22, 30 and 31 for other things than the extended leaf does, so they are
    // cleared before that leaf may set them.
    uint32_t result = leaf1.edx & ~(CPUBIT_MMXEXT | CPUBIT_3DNOWEXT | CPUBIT_3DNOW);

    syscpuidresult extended{};
    syscpuid(CPUID_EXTENDED, &extended);
    // The extended leaf's EAX is the highest extended leaf there is; only a value above 0x80000000
    // shows that 0x80000001 can be asked for.
    if (extended.eax > CPUID_EXTENDED) {
        syscpuidresult leaf81{};
        syscpuid(CPUID_EXTENDED + 1, &leaf81);
        result |= leaf81.edx & CPUBIT_3DNOW;
        if (amd) {
            result |= leaf81.edx & (CPUBIT_3DNOWEXT | CPUBIT_MMXEXT);
        }
    }
    // SSE includes the MMX extensions, so bit 22 also gets set for processors of other vendors.
    if (result & CPUBIT_SSE) {
        result |= CPUBIT_MMXEXT;
    }
    return result;
}

void initcpufeatures() {
    cpufeatures = detectcpu();
}

void setcpufeatures(uint32_t features) {
    cpufeatures = features;
}
