/*
 * Detects the processor's vector level once and returns the lower of that and a process-wide
 * ceiling, which is read afresh on each call.
 */
#include "platform/graphics/VectorUnits.h"

#include <algorithm>
#include <atomic>

namespace duet {

namespace {

VectorUnits detect() {
#if defined(__x86_64__) && defined(__GNUC__)
    __builtin_cpu_init();
    bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    // Requiring avx2 as well keeps the levels cumulative, so callers can compare with >=.
    bool avx512 = avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                  __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi");
    if (avx512) return VectorUnits::avx512;
    if (avx2) return VectorUnits::avx2;
#endif
    return VectorUnits::plain;
}

std::atomic<VectorUnits>& ceiling() {
    static std::atomic<VectorUnits> value{VectorUnits::avx512};
    return value;
}

} // namespace

VectorUnits vectorUnits() {
    static const VectorUnits detected = detect();
    // Relies on the enumerators' order: avx512 detected under an avx2 ceiling gives avx2.
    return std::min(detected, ceiling().load(std::memory_order_relaxed));
}

void setVectorUnitsCeiling(VectorUnits value) {
    ceiling().store(value, std::memory_order_relaxed);
}

// The old ceiling is read before it is replaced, so nested scopes must end in reverse order.
VectorUnitsCeiling::VectorUnitsCeiling(VectorUnits value)
    : previous_(ceiling().load(std::memory_order_relaxed)) {
    setVectorUnitsCeiling(value);
}

VectorUnitsCeiling::~VectorUnitsCeiling() {
    setVectorUnitsCeiling(previous_);
}

} // namespace duet
