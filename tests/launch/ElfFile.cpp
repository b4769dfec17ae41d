/*
 * Reads a whole ELF file into memory and answers questions about its dynamic linking. The
 * constructor accepts 64-bit little-endian files and copies the section headers into a list; the
 * queries find the dynamic section or the dynamic symbol table there, walk its fixed-size entries
 * and take names from the string table it links to. Without that section they return an empty
 * list.
 */
#include "ElfFile.h"

#include <QFile>

#include <cstring>
#include <elf.h>

namespace {
// Subtracting after the first check avoids the overflow that offset + sizeof(T) could have. With
// 100 bytes of data and a 64-byte T, offset 36 is read and 37 is refused. The memcpy also spares T
// any alignment need.
template<typename T>
bool readAt(const QByteArray &data, quint64 offset, T &out)
{
    if (offset > quint64(data.size()) || quint64(data.size()) - offset < sizeof(T))
        return false;
    std::memcpy(&out, data.constData() + offset, sizeof(T));
    return true;
}
} // namespace

ElfFile::ElfFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    m_data = file.readAll();
    Elf64_Ehdr header;
    if (!readAt(m_data, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0
        || header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB)
        return;
    // Every header is kept, in file order, because a section's link field is an index into this
    // list.
    for (int i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr sh;
        if (!readAt(m_data, header.e_shoff + quint64(i) * header.e_shentsize, sh))
            return;
        m_sections.append({sh.sh_type, sh.sh_offset, sh.sh_size, sh.sh_link, sh.sh_entsize});
    }
    // Reached only when all headers were read; an early return leaves the file invalid.
    m_valid = true;
}

const ElfFile::Section *ElfFile::sectionOfType(quint32 type) const
{
    for (const Section &s : m_sections)
        if (s.type == type)
            return &s;
    return nullptr;
}

QString ElfFile::stringAt(const Section &strings, quint64 offset) const
{
    if (offset >= strings.size)
        return {};
    const char *begin = m_data.constData() + strings.offset + offset;
    const qsizetype room = qsizetype(strings.size - offset);
    return QString::fromLatin1(begin, qsizetype(strnlen(begin, size_t(room))));
}

QStringList ElfFile::needed() const
{
    QStringList out;
    const Section *dynamic = sectionOfType(SHT_DYNAMIC);
    if (!dynamic || dynamic->link >= quint32(m_sections.size()))
        return out;
    const Section &strings = m_sections.at(dynamic->link);
    // A partial entry at the end is ignored: 40 bytes hold two 16-byte entries. DT_NULL ends the
    // table even when the section is longer.
    for (quint64 at = 0; at + sizeof(Elf64_Dyn) <= dynamic->size; at += sizeof(Elf64_Dyn)) {
        Elf64_Dyn entry;
        if (!readAt(m_data, dynamic->offset + at, entry) || entry.d_tag == DT_NULL)
            break;
        if (entry.d_tag == DT_NEEDED)
            out << stringAt(strings, entry.d_un.d_val);
    }
    return out;
}

QStringList ElfFile::strongDefinitions() const
{
    QStringList out;
    const Section *symbols = sectionOfType(SHT_DYNSYM);
    if (!symbols || symbols->link >= quint32(m_sections.size()))
        return out;
    const Section &strings = m_sections.at(symbols->link);
    for (quint64 at = 0; at + sizeof(Elf64_Sym) <= symbols->size; at += sizeof(Elf64_Sym)) {
        Elf64_Sym sym;
        if (!readAt(m_data, symbols->offset + at, sym))
            break;
        const int type = ELF64_ST_TYPE(sym.st_info);
        // Undefined entries are uses, not definitions, and weak ones fail the binding test.
        if (sym.st_shndx != SHN_UNDEF && ELF64_ST_BIND(sym.st_info) == STB_GLOBAL
            && (type == STT_FUNC || type == STT_OBJECT))
            out << stringAt(strings, sym.st_name);
    }
    return out;
}

QStringList ElfFile::undefinedSymbols() const
{
    QStringList out;
    const Section *symbols = sectionOfType(SHT_DYNSYM);
    if (!symbols || symbols->link >= quint32(m_sections.size()))
        return out;
    const Section &strings = m_sections.at(symbols->link);
    // Starts at the second entry: ELF reserves symbol 0 as an undefined, nameless one, which would
    // otherwise be listed.
    for (quint64 at = sizeof(Elf64_Sym); at + sizeof(Elf64_Sym) <= symbols->size;
         at += sizeof(Elf64_Sym)) {
        Elf64_Sym sym;
        if (!readAt(m_data, symbols->offset + at, sym))
            break;
        if (sym.st_shndx == SHN_UNDEF)
            out << stringAt(strings, sym.st_name);
    }
    return out;
}
