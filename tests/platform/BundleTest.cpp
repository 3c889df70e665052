/*
 * Checks that Bundle::pathForResource finds a file by name and type only inside the folder named
 * by QUINTAVO_RESOURCE_DIR. The fixture points that variable at a fresh temporary folder holding
 * an empty "Rock-Beat 1.png" and a folder named "folder.png". It puts the previous value back
 * after each test.
 */
#include "platform/Bundle.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quintavo {
namespace {

class BundleFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(directory.isValid());
        // The old value is kept so TearDown can restore it for later tests.
        previous = qgetenv("QUINTAVO_RESOURCE_DIR");
        qputenv("QUINTAVO_RESOURCE_DIR", QFile::encodeName(directory.path()));
        // Opening for writing creates the empty file, which is closed when file leaves scope.
        QFile file(directory.filePath(QStringLiteral("Rock-Beat 1.png")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A folder named like a resource checks that only files count.
        QDir(directory.path()).mkdir(QStringLiteral("folder.png"));
    }
    void TearDown() override { qputenv("QUINTAVO_RESOURCE_DIR", previous); }

    QTemporaryDir directory;
    QByteArray previous;
};

TEST_F(BundleFixture, FindsResourcesByNameAndType) {
    EXPECT_EQ(Bundle::pathForResource(QStringLiteral("Rock-Beat 1"), QStringLiteral("png")),
              directory.filePath(QStringLiteral("Rock-Beat 1.png")));
    EXPECT_EQ(Bundle::pathForResource(QStringLiteral("Rock-Beat 1"), QStringLiteral("mov")), std::nullopt);
    EXPECT_EQ(Bundle::pathForResource(QStringLiteral("folder"), QStringLiteral("png")), std::nullopt)
        << "a folder is not a resource";
}

TEST_F(BundleFixture, FindsNothingOutsideTheResourceFolder) {
    // These cover a relative escape, an absolute path, the parent folder, a subfolder path and an
    // empty name. Each must find nothing.
    for (const char* name : {"../Rock-Beat 1", "/etc/passwd", "..", "sub/Rock-Beat 1", ""})
        EXPECT_EQ(Bundle::pathForResource(QString::fromLatin1(name), QStringLiteral("png")), std::nullopt) << name;
}

} // namespace
} // namespace quintavo
