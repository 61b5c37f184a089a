#include "reports/LargeBuffer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr std::size_t Huge = std::size_t(2) << 20;

// Large pages for the part of [from, from + bytes) they fit into whole.
void AdviseHuge(char* from, std::size_t bytes)
{
#ifdef MADV_HUGEPAGE
    const auto begin = reinterpret_cast<std::uintptr_t>(from);
    const std::uintptr_t start = (begin + Huge - 1) & ~std::uintptr_t(Huge - 1);
    const std::uintptr_t end = (begin + bytes) & ~std::uintptr_t(Huge - 1);
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
    (void)from;
    (void)bytes;
#endif
}

// Address room only: it counts against no memory until it is made writable.
char* Reserve(std::size_t& bytes)
{
    for (; bytes >= Huge; bytes /= 2) {
        void* at = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (at != MAP_FAILED) return static_cast<char*>(at);
    }
    throw std::bad_alloc();
}

} // namespace

std::string LargeBuffer(std::size_t bytes)
{
    std::string buffer;
    buffer.reserve(bytes);
    AdviseHuge(buffer.data(), bytes);
    return buffer;
}

GrowingStorage::GrowingStorage(GrowingStorage&& other) noexcept
    : base(std::exchange(other.base, nullptr)), usable(std::exchange(other.usable, 0)),
      reserved(std::exchange(other.reserved, 0))
{
}

GrowingStorage& GrowingStorage::operator=(GrowingStorage&& other) noexcept
{
    if (this != &other) {
        Release();
        base = std::exchange(other.base, nullptr);
        usable = std::exchange(other.usable, 0);
        reserved = std::exchange(other.reserved, 0);
    }
    return *this;
}

GrowingStorage::~GrowingStorage()
{
    Release();
}

void GrowingStorage::Release()
{
    if (reserved)
        munmap(base, reserved);
    else
        std::free(base);
    base = nullptr;
    usable = reserved = 0;
}

void GrowingStorage::Fit(std::size_t bytes)
{
    if (bytes <= usable) return;
    // Writable in steps that double, so that a long text takes few calls.
    std::size_t want = std::max({bytes, 2 * usable, std::size_t(1) << 16});
    if (want <= Huge && !reserved) {
        // A short text lives on the heap, in pages an earlier one used.
        void* grown = std::realloc(base, want);
        if (!grown) throw std::bad_alloc();
        base = static_cast<char*>(grown);
        usable = want;
        return;
    }
    // The room is made writable a page at a time: each step must end on a
    // page, or the next one would begin inside it.
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    want = (want + page - 1) / page * page;
    if (want > reserved) {
        // Room for any report at once; past it (or where the system gives
        // less), a larger room and one copy.
        std::size_t room = std::max(want, std::size_t(1) << 36);
        char* grown = Reserve(room);
        if (room < want) {
            munmap(grown, room);
            throw std::bad_alloc();
        }
        if (mprotect(grown, want, PROT_READ | PROT_WRITE) != 0) {
            munmap(grown, room);
            throw std::bad_alloc();
        }
        if (base) std::memcpy(grown, base, usable);
        Release();
        base = grown;
        reserved = room;
        // A short text stays in small pages.
        if (want > Huge) AdviseHuge(base + Huge, want - Huge);
        usable = want;
        return;
    }
    if (mprotect(base + usable, want - usable, PROT_READ | PROT_WRITE) != 0) throw std::bad_alloc();
    if (want > Huge) AdviseHuge(base + std::max(usable, Huge), want - std::max(usable, Huge));
    usable = want;
}
