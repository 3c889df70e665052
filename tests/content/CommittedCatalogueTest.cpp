#include "ContentTestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace quintavo;

namespace {

// The committed catalogue is generated; it must be exactly what the compiler
// makes of content/ today, or someone edited one without the other.
TEST(CommittedCatalogue, IsWhatTheCompilerMakesOfTheContentFolder) {
    const CompileResult result = compileContentDirectory(QStringLiteral(QUINTAVO_SOURCE_DIR "/content"));
    ASSERT_TRUE(result.succeeded()) << diagnosticTexts(result).join('\n').toStdString();
    QFile committed(QStringLiteral(QUINTAVO_SOURCE_DIR "/resources/DrumPatterns.plist"));
    ASSERT_TRUE(committed.open(QIODevice::ReadOnly));
    const QList<QByteArray> expected = result.propertyList.split('\n');
    const QList<QByteArray> actual = committed.readAll().split('\n');
    for (qsizetype line = 0; line < std::min(expected.size(), actual.size()); ++line) {
        ASSERT_EQ(actual[line].toStdString(), expected[line].toStdString())
            << "resources/DrumPatterns.plist differs from the compiled content at line " << line + 1
            << "; run scripts/generate-resources";
    }
    EXPECT_EQ(actual.size(), expected.size())
        << "resources/DrumPatterns.plist differs in length; run scripts/generate-resources";
}

} // namespace
