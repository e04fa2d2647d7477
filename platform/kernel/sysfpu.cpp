// Floating-point reset and read-back.
#include "platform/kernel/syskernel.h"

#include <cfenv>

#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

void sysresetfpu() {
#if defined(__x86_64__)
    // fninit clears the x87 status and stack; fldcw then narrows precision to 53 bits.
    const uint16_t control = SYSFPU_X87CONTROL;
    asm volatile("fninit\n\tfldcw %0" : : "m"(control));
    _mm_setcsr(SYSFPU_MXCSR);
#else
    std::feclearexcept(FE_ALL_EXCEPT);
    std::fesetround(FE_TONEAREST);
#if defined(__GLIBC__)
    fedisableexcept(FE_ALL_EXCEPT);
#endif
#endif
}

void sysreadfpu(sysfpustate* out) {
    if (!out) {
        return;
    }
    *out = sysfpustate{};
#if defined(__x86_64__)
    uint16_t control = 0;
    asm volatile("fnstcw %0" : "=m"(control));
    out->x87control = control;
    out->mxcsr = _mm_getcsr();
#endif
    out->rounding = std::fegetround();
#if defined(__GLIBC__)
    out->unmasked = fegetexcept();
#endif
}
