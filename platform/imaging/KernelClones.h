#pragma once

// Hot kernels are built twice, for AVX2-class processors and for any x86-64, and the
// loader picks the best at start-up, so one binary runs everywhere and fast where it can.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define DUET_KERNEL_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define DUET_KERNEL_CLONES
#endif
