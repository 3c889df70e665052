#include "platform/TemporaryFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace quintavo {
namespace {

// Points the runtime folder at a fresh private folder for each test.
class TemporaryFilesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runtime.isValid());
        ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);
        previous = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", previous); }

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
    EXPECT_EQ(status.st_mode & 0777, 0700u);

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
    ASSERT_TRUE(QFile::link(elsewhere.path(), privateFolder()));
    const TemporaryFileWrite write = writePrivateTemporaryFile(QStringLiteral("song.mid"), QByteArray("x"));
    EXPECT_FALSE(write.succeeded);
    EXPECT_FALSE(write.errorDescription.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QDir(elsewhere.path()).filePath(QStringLiteral("song.mid"))));
}

TEST_F(TemporaryFilesFixture, ReportsAFileWhereTheFolderShouldBe) {
    QFile blocker(privateFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const TemporaryFileWrite write = writePrivateTemporaryFile(QStringLiteral("song.mid"), QByteArray("x"));
    EXPECT_FALSE(write.succeeded);
    EXPECT_TRUE(write.errorDescription.contains(QStringLiteral("not a folder"))) << qPrintable(write.errorDescription);
}

} // namespace
} // namespace quintavo
