/*
 * Finds the shipped resources: an environment override first, then a resources folder beside the
 * executable, then the installed share folder. It looks up single files by plain name inside
 * whichever folder is chosen.
 */
#include "Bundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace quintavo::Bundle {

namespace {

QString executableDirectory() {
    // Without a QCoreApplication, the folder comes from the Linux /proc/self/exe link, so
    // resources can be found before the application object exists.
    if (QCoreApplication::instance() != nullptr)
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

} // namespace

QString resourceDirectory() {
    const QString overrideDirectory = qEnvironmentVariable("QUINTAVO_RESOURCE_DIR");
    if (!overrideDirectory.isEmpty())
        return QDir(overrideDirectory).absolutePath();
    const QDir executable(executableDirectory());
    const QString besideExecutable = executable.filePath(QStringLiteral("resources"));
    if (QFileInfo(besideExecutable).isDir())
        return QDir(besideExecutable).absolutePath();
    return QDir::cleanPath(executable.filePath(QStringLiteral("../share/quintavo")));
}

std::optional<QString> pathForResource(const QString& name, const QString& type) {
    const QString fileName = type.isEmpty() ? name : name + QLatin1Char('.') + type;
    // Empty names, separators, NUL characters and "." or ".." are refused, so a lookup stays
    // inside the resource folder.
    if (name.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName.contains(QChar(0)) || name == QLatin1String("..")
        || name == QLatin1String("."))
        return std::nullopt;
    const QString path = QDir(resourceDirectory()).filePath(fileName);
    // A folder of that name gives nothing; only a file is returned.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    return path;
}

} // namespace quintavo::Bundle
