#pragma once

#include <cstdint>

// A program's product version, embedded in its file as an ELF note so that
// another program can read it from the file's bytes without running it. The
// note is named "ZEL" and has the type ProductVersionNoteType; its
// descriptor holds the version as two 32-bit words in the file's byte
// order, most significant first: major << 16 | minor, then
// build << 16 | revision.
inline constexpr char ProductVersionNoteName[] = "ZEL";
inline constexpr uint32_t ProductVersionNoteType = 1;

struct ProductVersionNote {
    uint32_t nameSize;
    uint32_t descriptorSize;
    uint32_t type;
    char name[4];
    uint32_t mostSignificant;
    uint32_t leastSignificant;
};
