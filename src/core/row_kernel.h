#pragma once

// Marks a row loop the compiler builds three times (AVX-512, AVX2 and the
// baseline), the one the processor supports chosen when the program loads:
// the same source compares or sums 16 or 32 values at a time where it can.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define ORNIVA_ROW_KERNEL __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define ORNIVA_ROW_KERNEL
#endif
