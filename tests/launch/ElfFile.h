#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What a 64-bit ELF file (a program or a shared object) says about its
// linking: the libraries its dynamic section asks for and the symbols it
// defines for others.
class ElfFile
{
public:
    explicit ElfFile(const QString &path);

    bool isValid() const { return m_valid; }
    // DT_NEEDED, in order.
    QStringList needed() const;
    // Functions and objects defined with global binding in the dynamic
    // symbol table: what no other object of the process may define too.
    // (Weak and unique definitions are shared by the dynamic linker.)
    QStringList strongDefinitions() const;
    // Symbols it uses from other objects.
    QStringList undefinedSymbols() const;

private:
    struct Section
    {
        quint32 type = 0;
        quint64 offset = 0;
        quint64 size = 0;
        quint32 link = 0;
        quint64 entrySize = 0;
    };
    const Section *sectionOfType(quint32 type) const;
    QString stringAt(const Section &strings, quint64 offset) const;

    QByteArray m_data;
    QList<Section> m_sections;
    bool m_valid = false;
};
