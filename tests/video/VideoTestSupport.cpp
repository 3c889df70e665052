/*
 * Gives each test its own resource folder by pointing QUINTAVO_RESOURCE_DIR at a temporary
 * directory while a ResourceFolder lives and putting the previous value back when it dies, and
 * fills that folder with copies of one committed test clip. lesson builds the smallest Pattern the
 * view needs.
 */
#include "VideoTestSupport.h"

#include "EventLoopWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

namespace quintavo::test {

namespace {
const char* const resourceVariable = "QUINTAVO_RESOURCE_DIR";
}

ResourceFolder::ResourceFolder() {
    // Whether the variable was set is kept apart from its value, so the destructor can unset it
    // rather than leave it set to an empty string.
    hadPrevious = qEnvironmentVariableIsSet(resourceVariable);
    previous = qgetenv(resourceVariable);
    const QString font = QStringLiteral(QUINTAVO_SOURCE_DIR "/resources/MaterialIcons-Regular.ttf");
    QFile::link(font, QDir(folder.path()).filePath(QStringLiteral("MaterialIcons-Regular.ttf")));
    qputenv(resourceVariable, folder.path().toUtf8());
}

ResourceFolder::~ResourceFolder() {
    if (hadPrevious)
        qputenv(resourceVariable, previous);
    else
        qunsetenv(resourceVariable);
}

QString ResourceFolder::addVideo(const QString& name) const {
    const QString target = QDir(folder.path()).filePath(name + QStringLiteral(".mov"));
    // QFile::copy does not overwrite, so adding the same name twice keeps the first copy; the
    // target path is returned either way.
    QFile::copy(testClipPath(), target);
    return target;
}

Pattern lesson(const QString& name, const QString& genre) {
    Pattern pattern;
    pattern.identifier = QStringLiteral("01") + name;
    pattern.genreName = genre;
    pattern.subGenreIdentifier = QStringLiteral("01Basics");
    return pattern;
}

QString testClipPath() {
    return QStringLiteral(QUINTAVO_TEST_DATA_DIR "/clip.mov");
}

} // namespace quintavo::test
