/*
 * Tests writeSongFile and writeSongFileOrReport against a private folder inside XDG_RUNTIME_DIR,
 * which the fixture points at a fresh temporary directory for each test and restores afterwards.
 * The success cases check the path, the bytes and the folder's 0700 mode, and that a rewrite
 * leaves a reader of the old file with its whole contents. A parameterised suite sets up a bad
 * folder state through each FailureCase and expects a failure with a reason, an empty path and
 * nothing written through a link. The reporting writer must print the reason on failure and print
 * nothing on success.
 */
#include "sound/SongFile.h"

#include "sound/MidiGenerator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quintavo {
namespace {

// The private folder lives in $XDG_RUNTIME_DIR; each test gets a fresh one.
class SongFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runtime.isValid());
        // Presence is kept apart from the value, so TearDown can unset a variable that was absent
        // instead of leaving it set to an empty string.
        hadRuntimeDirectory = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        savedRuntimeDirectory = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    }

    void TearDown() override {
        if (hadRuntimeDirectory)
            qputenv("XDG_RUNTIME_DIR", savedRuntimeDirectory);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }

    // The path the tests expect writeSongFile to use inside the runtime directory.
    QString privateFolder() const { return runtime.filePath(QStringLiteral("quintavo")); }

    static QByteArray song(qint64 tempo) {
        return MidiGenerator::generate(MIDI{}, true, 4, tempo, std::nullopt, 2);
    }

    // Returns empty when the file cannot be opened, so a missing file never equals a non-empty
    // song.
    static QByteArray contents(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir runtime;

private:
    bool hadRuntimeDirectory = false;
    QByteArray savedRuntimeDirectory;
};

TEST_F(SongFile, LandsInThePrivateFolder) {
    const QByteArray bytes = song(120);
    const TemporaryFileWrite written = writeSongFile(bytes);
    ASSERT_TRUE(written.succeeded) << written.errorDescription.toStdString();
    EXPECT_EQ(written.path, QDir(privateFolder()).filePath(QStringLiteral("song.mid")));
    EXPECT_EQ(contents(written.path), bytes);
    struct stat status {};
    // lstat rather than stat, so a symbolic link at this path shows up as a link and not as the
    // directory it points to.
    ASSERT_EQ(::lstat(QFile::encodeName(privateFolder()).constData(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    // The mask 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type
    // bits.
    EXPECT_EQ(status.st_mode & 07777, 0700u);
}

// A player still reading the previous song must see it whole: the new file
// replaces the old one instead of being written over it.
TEST_F(SongFile, RewritingReplacesTheOldFileWhole) {
    const QByteArray longSong = song(300); // more bars, more clicks
    const QByteArray shortSong = song(30);
    ASSERT_GT(longSong.size(), shortSong.size());
    const TemporaryFileWrite first = writeSongFile(longSong);
    ASSERT_TRUE(first.succeeded) << first.errorDescription.toStdString();
    // Opened before the rewrite and read only after it, so the final check shows whether the old
    // contents survived the second write.
    QFile reader(first.path);
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));

    const TemporaryFileWrite second = writeSongFile(shortSong);
    ASSERT_TRUE(second.succeeded) << second.errorDescription.toStdString();
    EXPECT_EQ(second.path, first.path);
    EXPECT_EQ(contents(second.path), shortSong);
    EXPECT_EQ(reader.readAll(), longSong);
    // Hidden entries are listed as well, so a leftover temporary file from the replace would fail
    // this check.
    EXPECT_EQ(QDir(privateFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("song.mid")});
}

struct FailureCase {
    const char* label;
    // Prepares the runtime folder; returns false when this machine cannot.
    std::function<bool(const QString& privateFolder, const QString& elsewhere)> prepare;
};

class SongFileFailure : public SongFile, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SongFileFailure, ReturnsTheReasonAndWritesNothing) {
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    // A false return skips the case instead of failing it; for example, changing a folder's owner
    // normally needs privileges a test user lacks.
    if (!GetParam().prepare(privateFolder(), elsewhere.path()))
        GTEST_SKIP() << "cannot prepare this case here";
    const TemporaryFileWrite written = writeSongFile(song(120));
    EXPECT_FALSE(written.succeeded);
    EXPECT_FALSE(written.errorDescription.isEmpty());
    EXPECT_TRUE(written.path.isEmpty());
    // The link target must stay empty, which shows the write did not go through the link before it
    // failed.
    EXPECT_FALSE(QFile::exists(QDir(elsewhere.path()).filePath(QStringLiteral("song.mid"))));
}

INSTANTIATE_TEST_SUITE_P(
    PrivateFolder, SongFileFailure,
    ::testing::Values(
        // Another user could point a link at a folder they can read.
        FailureCase{"FolderIsALink", [](const QString& folder,
                                        const QString& elsewhere) { return QFile::link(elsewhere, folder); }},
        FailureCase{"FolderIsAFile",
                    [](const QString& folder, const QString&) {
                        QFile file(folder);
                        return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
                    }},
        FailureCase{"FolderBelongsToAnotherUser",
                    [](const QString& folder, const QString&) {
                        const QByteArray path = QFile::encodeName(folder);
                        // The folder is created with mode 0700 and then given uid and gid 65534;
                        // when chown fails for an ordinary user, the case is skipped.
                        return ::mkdir(path.constData(), 0700) == 0 &&
                               ::chown(path.constData(), 65534, 65534) == 0;
                    }},
        FailureCase{"SongNameIsTakenByAFolder",
                    [](const QString& folder, const QString&) {
                        // mkpath also creates the private folder, so only the file name itself is
                        // blocked.
                        return QDir().mkpath(QDir(folder).filePath(QStringLiteral("song.mid")));
                    }}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(SongFile, ReportingWriterPrintsTheReasonOnFailure) {
    // Same setup as FolderIsALink, so the write is known to fail and its reason can be compared
    // with what the reporting writer prints.
    ASSERT_TRUE(QFile::link(runtime.path(), privateFolder()));
    const QByteArray bytes = song(120);
    const QString reason = writeSongFile(bytes).errorDescription;
    ASSERT_FALSE(reason.isEmpty());

    ::testing::internal::CaptureStdout();
    const std::optional<QString> path = writeSongFileOrReport(bytes);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(path.has_value());
    EXPECT_EQ(printed, ("Couldn't write to temporary file. " + reason + "\n").toStdString());
}

TEST_F(SongFile, ReportingWriterReturnsThePathSilently) {
    const QByteArray bytes = song(120);
    ::testing::internal::CaptureStdout();
    const std::optional<QString> path = writeSongFileOrReport(bytes);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(contents(*path), bytes);
    EXPECT_EQ(printed, "");
}

} // namespace
} // namespace quintavo
