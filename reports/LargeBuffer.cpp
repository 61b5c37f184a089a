#include "reports/LargeBuffer.h"

#include <cstdint>

#include <sys/mman.h>

std::string LargeBuffer(std::size_t bytes)
{
    std::string buffer;
    buffer.reserve(bytes);
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t Huge = std::uintptr_t(2) << 20;
    const auto from = reinterpret_cast<std::uintptr_t>(buffer.data());
    const std::uintptr_t start = (from + Huge - 1) & ~(Huge - 1);
    const std::uintptr_t end = (from + bytes) & ~(Huge - 1);
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#endif
    return buffer;
}
