#include "platform/MemoryPages.h"

#include <gtest/gtest.h>
#include <numeric>
#include <vector>

// Making pages ready never changes what a buffer holds, wherever it starts
// and ends within its pages, and a buffer too small or absent is no error.
TEST(PrepareForWriting, KeepsWhatTheBufferHolds)
{
    std::vector<unsigned char> buffer(3 * 1024 * 1024 + 123);
    std::iota(buffer.begin(), buffer.end(), static_cast<unsigned char>(7));
    const std::vector<unsigned char> before = buffer;
    PrepareForWriting(buffer.data() + 1, buffer.size() - 2);
    PrepareForWriting(buffer.data(), 10);
    PrepareForWriting(nullptr, buffer.size());
    EXPECT_EQ(buffer, before);
}
