// Feeds every file of the given folders (or the given files) through the
// fuzzing entry, as the fuzzer would: a crash or a mismatch aborts.
#include "SignallingFuzz.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

int main(int argc, char **argv)
{
    QStringList files;
    for (int i = 1; i < argc; ++i) {
        const QFileInfo info(QString::fromLocal8Bit(argv[i]));
        if (info.isDir()) {
            const QDir dir(info.absoluteFilePath());
            for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
                files.append(dir.filePath(name));
        } else {
            files.append(info.absoluteFilePath());
        }
    }
    if (files.isEmpty()) {
        fprintf(stderr, "usage: %s <corpus folder or file>...\n", argv[0]);
        return 2;
    }
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            fprintf(stderr, "cannot read %s\n", qPrintable(path));
            return 1;
        }
        const QByteArray data = file.readAll();
        fuzzSignallingInput(
            reinterpret_cast<const uint8_t *>(data.constData()), size_t(data.size()));
    }
    printf("%lld inputs replayed\n", static_cast<long long>(files.size()));
    return 0;
}
