/*
 * Reads a product version out of an ELF file's note sections and compares version texts.
 * GetFileVersion opens the file; ReadProductVersion checks its identification bytes and picks the
 * 32- or 64-bit ElfNotes reader, which walks the section headers and then the notes. A failure on
 * this path travels up as nullopt and ends as 0.0.0. Comparison is separate: both texts become
 * fixed-width keys that are compared as strings.
 */
#include "loader/Versions.h"

#include "common/NthField.h"
#include "common/VersionNote.h"
#include "host/script/Value.h"
#include <QFile>
#include <cstring>
#include <elf.h>
#include <optional>

namespace {

const QString NoVersion = QStringLiteral("0.0.0");

// Notes are read from the section headers of an ELF file of the machine's
// own class and byte order; anything else holds no version we can read.
template <typename Header, typename SectionHeader> class ElfNotes {
public:
    explicit ElfNotes(QFile& file)
        : m_file(file)
    {
    }

    std::optional<ProductVersionNote> productVersion()
    {
        Header header;
        // The table is read in steps of sizeof section, so a file with another entry size is
        // turned down here.
        if (!readAt(0, &header, sizeof header) || header.e_shentsize != sizeof(SectionHeader))
            return std::nullopt;
        for (unsigned i = 0; i < header.e_shnum; ++i) {
            SectionHeader section;
            if (!readAt(header.e_shoff + quint64(i) * sizeof section, &section, sizeof section))
                return std::nullopt;
            if (section.sh_type != SHT_NOTE)
                continue;
            if (auto note = findIn(section))
                return note;
        }
        return std::nullopt;
    }

private:
    bool readAt(quint64 offset, void* target, qint64 size)
    {
        // Checking the offset against the file size first also keeps the cast to qint64 from
        // turning negative.
        return offset <= quint64(m_file.size()) && m_file.seek(qint64(offset))
            && m_file.read(static_cast<char*>(target), size) == size;
    }

    // The notes of one section, each 4-aligned: a header of three words,
    // the name, the descriptor.
    std::optional<ProductVersionNote> findIn(const SectionHeader& section)
    {
        const quint64 end = quint64(section.sh_offset) + section.sh_size;
        quint64 offset = section.sh_offset;
        while (offset + 12 <= end) {
            ProductVersionNote note {};
            // Only the three header words are read at first, since a smaller note at the end of
            // the file can have fewer bytes than the whole struct.
            if (!readAt(offset, &note, 12))
                return std::nullopt;
            // Sizes are widened before rounding so that adding 3 cannot wrap. A name of 5 bytes
            // takes (5 + 3) / 4 * 4 = 8.
            const quint64 nameSpace = (quint64(note.nameSize) + 3) / 4 * 4;
            const quint64 descriptorSpace = (quint64(note.descriptorSize) + 3) / 4 * 4;
            if (isProductVersion(note) && readAt(offset, &note, sizeof note))
                return note;
            offset += 12 + nameSpace + descriptorSpace;
        }
        return std::nullopt;
    }

    bool isProductVersion(const ProductVersionNote& note)
    {
        return note.type == ProductVersionNoteType && note.nameSize == sizeof(ProductVersionNoteName)
            && note.descriptorSize == 2 * sizeof(uint32_t);
    }

    QFile& m_file;
};

std::optional<ProductVersionNote> ReadProductVersion(QFile& file)
{
    unsigned char ident[EI_NIDENT];
    if (file.read(reinterpret_cast<char*>(ident), EI_NIDENT) != EI_NIDENT || std::memcmp(ident, ELFMAG, SELFMAG) != 0)
        return std::nullopt;
    const unsigned char ownOrder = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? ELFDATA2LSB : ELFDATA2MSB;
    if (ident[EI_DATA] != ownOrder)
        return std::nullopt;
    std::optional<ProductVersionNote> note;
    if (ident[EI_CLASS] == ELFCLASS64)
        note = ElfNotes<Elf64_Ehdr, Elf64_Shdr>(file).productVersion();
    else if (ident[EI_CLASS] == ELFCLASS32)
        note = ElfNotes<Elf32_Ehdr, Elf32_Shdr>(file).productVersion();
    // The walk matched type and sizes only; the name is compared here, once the whole note has
    // been read.
    if (note && std::memcmp(note->name, ProductVersionNoteName, sizeof(ProductVersionNoteName)) != 0)
        return std::nullopt;
    return note;
}

// Each part of the version reads as a signed 16-bit number.
QString Signed16(uint32_t word) { return QString::number(static_cast<int16_t>(word & 0xFFFF)); }

QString KeyPart(const QString& version, int field, int width)
{
    const QString digits = TextForm(NumericPrefixValue(NthField(version, field, QStringLiteral("."), CompareMode::Exact)));
    // The rightmost width characters are kept: 12 at width 4 becomes 000012, then 0012.
    return (QString(width, QLatin1Char('0')) + digits).right(width);
}

} // namespace

QString GetFileVersion(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return NoVersion;
    const std::optional<ProductVersionNote> note = ReadProductVersion(file);
    if (!note)
        return NoVersion;
    // Signed16 drops the upper half of its word, so only the major part needs a shift: 0x00020005
    // and 7 give 2.5.7.
    return Signed16(note->mostSignificant >> 16) + QLatin1Char('.') + Signed16(note->mostSignificant) + QLatin1Char('.')
        + Signed16(note->leastSignificant);
}

// Padding makes text order follow the numbers: 1.10.0 gives 0001001000000, above 0001000900000 for
// 1.9.0, while the bare texts would sort the other way.
QString VersionKey(const QString& version) { return KeyPart(version, 1, 4) + KeyPart(version, 2, 4) + KeyPart(version, 3, 5); }

bool IsNewerVersion(const QString& offered, const QString& installed)
{
    return QString::compare(VersionKey(offered), VersionKey(installed), Qt::CaseSensitive) > 0;
}
