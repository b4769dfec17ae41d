/*
 * Packs small folder trees with ZipArchive::createZipFile and reads the result back with libzip,
 * so the archive is judged by a reader that does not go through ZipArchive. The cases cover the
 * names entries get, stored against compressed content, what is left out, and the failures a
 * caller must hear about. Every test works in its own temporary folder, which is removed with
 * everything in it at the end of the test.
 */
#include "platform/zip/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <zip.h>

namespace {

// Creates the folders on the way and replaces a file that is already there. The failed assertion
// leaves only this helper, not the calling test; the content is flushed when f is closed on
// return.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// The method starts at -1 because ZIP_CM_STORE is 0: an entry never filled in must not pass for a
// stored one.
struct Entry
{
    QByteArray content;
    int method = -1;
};

// name -> entry, read back with libzip.
std::map<QString, Entry> readZip(const QString &path)
{
    // A map sorts by name, so the tests can compare lists without depending on the order in which
    // entries were written.
    std::map<QString, Entry> out;
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    EXPECT_NE(z, nullptr);
    // The failure is already recorded; the empty map only keeps the calls below from running on a
    // null archive.
    if (!z)
        return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        Entry e;
        e.method = st.comp_method;
        // Folder entries and empty files have no bytes to read and keep an empty content.
        if (st.size > 0) {
            zip_file_t *f = zip_fopen_index(z, zip_uint64_t(i), 0);
            // zip_fread writes straight into this buffer, so it must have its full size first.
            e.content.resize(qsizetype(st.size));
            zip_fread(f, e.content.data(), st.size);
            zip_fclose(f);
        }
        out[QString::fromUtf8(st.name)] = e;
    }
    zip_close(z);
    return out;
}

TEST(ZipArchiveTest, FolderWithItsNameAsBase)
{
    QTemporaryDir tmp;
    const QString folder = tmp.filePath("KVX_TXLog_T");
    writeFile(folder + "/a.log", "alpha");
    writeFile(folder + "/sub/b.log", QByteArray(5000, 'b'));
    QDir().mkpath(folder + "/empty");
    QFile::link(tmp.filePath("outside"), folder + "/link"); // skipped
    // The link's target lies outside the packed folder, so the list of names below also shows that
    // nothing is pulled in through the link.
    writeFile(tmp.filePath("outside"), "secret");

    const QString zip = tmp.filePath("KVX_TXLog_T.zip");
    // Something that is no archive already sits at the target path, and the call must replace it
    // rather than try to add to it.
    writeFile(zip, "stale archive");
    QString error;
    ASSERT_TRUE(ZipArchive::createZipFile(zip, folder, true, false, &error)) << error.toStdString();

    const auto entries = readZip(zip);
    std::vector<QString> names;
    for (const auto &[name, e] : entries)
        names.push_back(name);
    // Subfolders get entries of their own ending in a slash, which is how the empty one survives.
    // The base folder itself has none.
    EXPECT_EQ(names,
        (std::vector<QString> {"KVX_TXLog_T/a.log", "KVX_TXLog_T/empty/", "KVX_TXLog_T/sub/",
            "KVX_TXLog_T/sub/b.log"}));
    EXPECT_EQ(entries.at("KVX_TXLog_T/a.log").content, "alpha");
    EXPECT_EQ(entries.at("KVX_TXLog_T/sub/b.log").content, QByteArray(5000, 'b'));
    // The fourth argument was false, so even 5000 equal bytes, which would shrink well, are stored
    // as they are.
    EXPECT_EQ(entries.at("KVX_TXLog_T/sub/b.log").method, ZIP_CM_STORE);

    // The folder given with a trailing slash keeps its name as the base.
    ASSERT_TRUE(ZipArchive::createZipFile(zip, folder + "/", true, false, &error));
    std::vector<QString> again;
    for (const auto &[name, e] : readZip(zip))
        again.push_back(name);
    EXPECT_EQ(again, names);
}

TEST(ZipArchiveTest, WithoutParentAndCompressed)
{
    QTemporaryDir tmp;
    writeFile(tmp.filePath("logs/x.txt"), QByteArray(10000, 'x'));
    const QString zip = tmp.filePath("out.zip");
    ASSERT_TRUE(ZipArchive::createZipFile(zip, tmp.filePath("logs"), false, true));
    const auto entries = readZip(zip);
    ASSERT_EQ(entries.size(), 1u);
    // With the third argument false the name is "x.txt" and not "logs/x.txt".
    EXPECT_EQ(entries.begin()->first, "x.txt");
    // Asks only that the entry is not stored, leaving the choice of compression open.
    EXPECT_NE(entries.begin()->second.method, ZIP_CM_STORE);
    EXPECT_EQ(entries.begin()->second.content, QByteArray(10000, 'x'));
}

TEST(ZipArchiveTest, FailuresAreReported)
{
    QTemporaryDir tmp;
    QString error;
    EXPECT_FALSE(ZipArchive::createZipFile(
        tmp.filePath("a.zip"), tmp.filePath("missing"), true, false, &error));
    EXPECT_FALSE(error.isEmpty());
    writeFile(tmp.filePath("logs/a.txt"), "a");
    // Emptied so that the check after the second failure cannot pass on the text of the first.
    error.clear();
    // The folder for the archive does not exist, and the call reports that instead of creating it.
    EXPECT_FALSE(ZipArchive::createZipFile(
        tmp.filePath("no/such/dir/a.zip"), tmp.filePath("logs"), true, false, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(ZipArchiveTest, EmptyFolderGivesAnEmptyArchive)
{
    QTemporaryDir tmp;
    QDir().mkpath(tmp.filePath("logs"));
    const QString zip = tmp.filePath("empty.zip");
    ASSERT_TRUE(ZipArchive::createZipFile(zip, tmp.filePath("logs"), true, false));
    // libzip by itself leaves no file behind for an archive without entries, so the file's
    // existence has to be checked separately.
    ASSERT_TRUE(QFile::exists(zip));
    EXPECT_TRUE(readZip(zip).empty());
    // Having nothing to pack does not hide a target that cannot be written.
    EXPECT_FALSE(ZipArchive::createZipFile(
        tmp.filePath("none/empty.zip"), tmp.filePath("logs"), true, false));
}

} // namespace
