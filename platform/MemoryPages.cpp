#include "platform/MemoryPages.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Below this a buffer comes mostly from pages the process already has.
constexpr std::size_t LargeBuffer = 256 * 1024;

}

void PrepareForWriting(void* data, std::size_t size)
{
    if (!data || size < LargeBuffer)
        return;
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + page - 1) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(page - 1);
    // A kernel before Linux 5.14 refuses: the pages then come as they are
    // written.
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
}
