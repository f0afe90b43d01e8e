#pragma once

// Another release of a program: the same file with another product version
// in its version note, as a build with another release version gives it.
#include "common/VersionNote.h"

#include <QByteArray>
#include <cstring>
#include <optional>

// nullopt when the file holds no version note.
inline std::optional<QByteArray> WithProductVersion(QByteArray program, quint16 major, quint16 minor, quint16 revision)
{
    ProductVersionNote header {};
    header.nameSize = sizeof(ProductVersionNoteName);
    header.descriptorSize = 2 * sizeof(uint32_t);
    header.type = ProductVersionNoteType;
    std::memcpy(header.name, ProductVersionNoteName, sizeof(ProductVersionNoteName));
    const qsizetype headerSize = offsetof(ProductVersionNote, mostSignificant);
    const qsizetype at = program.indexOf(QByteArrayView(reinterpret_cast<const char*>(&header), headerSize));
    if (at < 0)
        return std::nullopt;
    const uint32_t words[2] = { uint32_t(major) << 16 | minor, revision };
    std::memcpy(program.data() + at + headerSize, words, sizeof words);
    return program;
}
