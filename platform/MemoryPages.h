#pragma once

#include <cstddef>

// A large buffer that is about to be written whole gets all its pages from
// the system at once: one system call instead of a page fault for each of
// its pages, which a fresh process pays dearly for a picture or a script of
// a few megabytes. Smaller buffers, and systems that cannot do it, take
// their pages one by one as they are written, as they would anyway.
void PrepareForWriting(void* data, std::size_t size);
