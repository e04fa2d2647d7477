// The processor's feature word, read once at start-up from CPUID; the mixing and conversion
// kernels choose by it.
#pragma once
#include <cstdint>

// Processor feature word: bit 23 MMX, bit 22 the MMX extensions (SSE or AMD's). Written only
// here (initcpufeatures, setcpufeatures); tests arrange it as they need.
extern uint32_t cpufeatures;

constexpr uint32_t CPU_MMX = 0x00800000;
constexpr uint32_t CPU_MMXEXT = 0x00400000;

// The feature word CPUID gives: leaf 1's EDX without bits 22, 30 and 31; 3DNow! (bit 31) from
// the extended leaf; bits 30 and 22 from it too on AMD; bit 22 whenever SSE (bit 25) is there.
// 0 without CPUID.
uint32_t detectcpu();
// cpufeatures = detectcpu(): once, at the start of a program.
void initcpufeatures();
// Sets the word, for a benchmark that compares the kernels.
void setcpufeatures(uint32_t features);
