/*
 * Tests writePrivateTemporaryFile, which writes bytes under a given name into a private folder
 * inside XDG_RUNTIME_DIR. It reports success, the path and an error text in a TemporaryFileWrite.
 * The folder is created or tightened to mode 0700. A link or a plain file in the folder's place is
 * refused, and links found in the folder are replaced rather than followed. Leftover partial files
 * of earlier runs are removed, but never one that a live PartialFile still holds. The fixture
 * points the variable at a fresh folder for each test and restores it afterwards.
 */
#include "platform/TemporaryFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>

namespace quintavo {
namespace {

// Points the runtime folder at a fresh private folder for each test.
class TemporaryFilesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runtime.isValid());
        ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);
        // Saved here and put back in TearDown, so later tests see the original runtime folder.
        previous = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", previous); }

    // The folder the code under test writes into, one level below the runtime folder.
    QString privateFolder() const { return runtime.filePath(QStringLiteral("quintavo")); }

    QTemporaryDir runtime;
    QByteArray previous;
};

TEST_F(TemporaryFilesFixture, WritesIntoAFolderOnlyTheUserCanEnter) {
    const TemporaryFileWrite first = writePrivateTemporaryFile(QStringLiteral("song.mid"), QByteArray("first"));
    ASSERT_TRUE(first.succeeded) << qPrintable(first.errorDescription);
    EXPECT_EQ(first.path, QDir(privateFolder()).filePath(QStringLiteral("song.mid")));
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(privateFolder()).constData(), &status), 0);
    // Masking with 0777 keeps the permission bits only, and 0700 means only the owner may enter.
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    // Same name again: the second write replaces the first file's contents under the same path.
    const TemporaryFileWrite second = writePrivateTemporaryFile(QStringLiteral("song.mid"), QByteArray("second"));
    ASSERT_TRUE(second.succeeded);
    QFile file(second.path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("second"));
    EXPECT_EQ(QDir(privateFolder()).entryList(QDir::Files), QStringList{QStringLiteral("song.mid")})
        << "no half-written files stay behind";
}

TEST_F(TemporaryFilesFixture, TightensAFolderThatOthersCouldEnter) {
    ASSERT_TRUE(QDir().mkdir(privateFolder()));
    ::chmod(QFile::encodeName(privateFolder()).constData(), 0777);
    ASSERT_TRUE(writePrivateTemporaryFile(QStringLiteral("song.mid"), QByteArray("x")).succeeded);
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(privateFolder()).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}

TEST_F(TemporaryFilesFixture, RefusesAFolderReplacedByALink) {
    QTemporaryDir elsewhere;
    // A link stands where the folder should be. The write must fail with a reason and leave
    // nothing in the link's target.
    ASSERT_TRUE(QFile::link(elsewhere.path(), privateFolder()));
    const TemporaryFileWrite write = writePrivateTemporaryFile(QStringLiteral("song.mid"), QByteArray("x"));
    EXPECT_FALSE(write.succeeded);
    EXPECT_FALSE(write.errorDescription.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QDir(elsewhere.path()).filePath(QStringLiteral("song.mid"))));
}

TEST_F(TemporaryFilesFixture, ReportsAFileWhereTheFolderShouldBe) {
    // A plain file takes the folder's name, and the error text says it is not a folder.
    QFile blocker(privateFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const TemporaryFileWrite write = writePrivateTemporaryFile(QStringLiteral("song.mid"), QByteArray("x"));
    EXPECT_FALSE(write.succeeded);
    EXPECT_TRUE(write.errorDescription.contains(QStringLiteral("not a folder"))) << qPrintable(write.errorDescription);
}

} // namespace
} // namespace quintavo

namespace quintavo {
namespace {

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    // A placeholder on a failed open makes a comparison fail visibly, instead of matching empty
    // contents.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Someone else could write into the fallback folder while it was open to
// all: whatever they planted there is neither followed nor kept.
TEST_F(TemporaryFilesFixture, EntriesPlantedWhileTheFolderWasOpenAreNeverFollowed) {
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath(QStringLiteral("victim.txt"));
    QFile victimFile(victim);
    ASSERT_TRUE(victimFile.open(QIODevice::WriteOnly));
    victimFile.write("precious");
    victimFile.close();

    ASSERT_TRUE(QDir().mkdir(privateFolder()));
    ::chmod(QFile::encodeName(privateFolder()).constData(), 0777);
    const QDir folder(privateFolder());
    // Two links to the victim: one under the name about to be written, and one under another name.
    ASSERT_TRUE(QFile::link(victim, folder.filePath(QStringLiteral("song.mid"))));
    ASSERT_TRUE(QFile::link(victim, folder.filePath(QStringLiteral("other.mid"))));
    const TemporaryFileWrite write = writePrivateTemporaryFile(QStringLiteral("song.mid"), QByteArray("ours"));
    ASSERT_TRUE(write.succeeded) << write.errorDescription.toStdString();

    EXPECT_EQ(contentsOf(victim), QByteArray("precious"));
    EXPECT_FALSE(QFileInfo(write.path).isSymLink());
    EXPECT_EQ(contentsOf(write.path), QByteArray("ours"));
    // Hidden and System entries are listed too, so no leftover link escapes the check. Only
    // song.mid remains, which shows that other.mid was removed as well.
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{QStringLiteral("song.mid")});
}

// In the private folder too, a link under the file's name (left by an older
// version, or by the user) is replaced by the file, not written through.
TEST_F(TemporaryFilesFixture, ReplacesALinkUnderTheFileNameInsteadOfFollowingIt) {
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("target.mid"));
    ASSERT_TRUE(QDir().mkdir(privateFolder()));
    ::chmod(QFile::encodeName(privateFolder()).constData(), 0700);
    // The link's target does not exist. Writing through the link would create it, so its absence
    // afterwards shows the link was replaced.
    ASSERT_TRUE(QFile::link(target, QDir(privateFolder()).filePath(QStringLiteral("song.mid"))));
    const TemporaryFileWrite write = writePrivateTemporaryFile(QStringLiteral("song.mid"), QByteArray("ours"));
    ASSERT_TRUE(write.succeeded) << write.errorDescription.toStdString();
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(contentsOf(write.path), QByteArray("ours"));
}

// A run killed in the middle of a write leaves its partial file; the next
// write removes it, but never the partial file of a write still going on.
TEST_F(TemporaryFilesFixture, NextWriteRemovesPartialFilesOfKilledRunsOnly) {
    QString error;
    QString folderPath;
    // Opens the same private folder the write uses, giving a descriptor and the folder's path.
    const FileDescriptor folder = openPrivateTemporaryDirectory(&folderPath, &error);
    ASSERT_TRUE(folder.isOpen()) << error.toStdString();
    // A leftover shaped like a partial file, dot-prefixed with a ".partial" suffix, but with no
    // writer holding it.
    const QString abandoned = QDir(folderPath).filePath(QStringLiteral(".song.mid.killedrun01.partial"));
    QFile leftover(abandoned);
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    // Creates a partial file with the same prefix and suffix, mode 0600, held open as a write
    // still in progress.
    std::optional<PartialFile> running = PartialFile::create(folder.get(), ".song.mid.", ".partial", 0600, &error);
    ASSERT_TRUE(running) << error.toStdString();

    ASSERT_TRUE(writePrivateTemporaryFile(QStringLiteral("song.mid"), QByteArray("x")).succeeded);
    EXPECT_FALSE(QFileInfo::exists(abandoned));
    // name() returns bytes, so they are turned into text before building the path.
    EXPECT_TRUE(QFileInfo::exists(QDir(folderPath).filePath(QString::fromLatin1(running->name()))));
    // Destroying the PartialFile removes its file, so only song.mid remains in the listing, hidden
    // entries included.
    running.reset();
    EXPECT_EQ(QDir(folderPath).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("song.mid")})
        << "an unfinished partial file goes with its writer";
}

} // namespace
} // namespace quintavo
