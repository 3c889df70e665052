/*
 * Walks a content folder into a ContentSource: readContentDirectory chooses which top-level
 * folders are genres, and readGenre reads each one's .drums files through readUtf8 and
 * parseDrumsFile. Every problem met on the way is appended to the caller's Diagnostics and the
 * walk carries on. Folders and files are listed in name order, so the same folder always yields
 * genres and sub-genres in the same order.
 */
#include "ContentDirectory.h"

#include "content/ContentRules.h"
#include "content/DrumsParser.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

namespace quintavo {

namespace {

// Hidden entries are included, so a hidden folder inside a genre folder is still reported.
constexpr QDir::Filters folderFilter = QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden;
constexpr QDir::Filters fileFilter = QDir::Files | QDir::Hidden;

// Returns the whole file as text, or nothing after appending one line-0 diagnostic. The stateless
// decoder means hasError reflects this file's bytes alone.
std::optional<QString> readUtf8(const QString& path, Diagnostics& diagnostics) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        diagnostics.append(Diagnostic{path, 0, QStringLiteral("cannot be read: %1").arg(file.errorString())});
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        diagnostics.append(Diagnostic{path, 0, QStringLiteral("is not UTF-8 text")});
        return std::nullopt;
    }
    // A leading byte order mark would otherwise reach the parser as a character of the first line.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// Each .drums file that opens and decodes becomes one sub-genre in name order, even when its parse
// gave diagnostics; a file that fails to read is skipped after its diagnostic.
GenreSource readGenre(const QDir& content, const QString& name, Diagnostics& diagnostics) {
    GenreSource genre;
    genre.identifier = name;
    genre.folder = content.filePath(name);
    const QDir folder(genre.folder);
    for (const QString& inner : folder.entryList(folderFilter, QDir::Name)) {
        diagnostics.append(
            Diagnostic{folder.filePath(inner), 0,
                       QStringLiteral("folders inside a genre folder are not read; put its .drums "
                                      "files in the genre folder")});
    }
    // Files not ending in ".drums" are skipped without a diagnostic; the suffix check is
    // case-sensitive.
    for (const QString& fileName : folder.entryList(fileFilter, QDir::Name)) {
        if (!fileName.endsWith(QLatin1String(".drums")))
            continue;
        const QString path = folder.filePath(fileName);
        const std::optional<QString> text = readUtf8(path, diagnostics);
        if (!text)
            continue;
        ParsedDrumsFile parsed = parseDrumsFile(path, *text);
        diagnostics.append(parsed.diagnostics);
        genre.subGenres.append(parsed.subGenre);
    }
    return genre;
}

} // namespace

ContentSource readContentDirectory(const QString& directory, Diagnostics& diagnostics) {
    ContentSource content;
    content.directory = directory;
    const QDir root(directory);
    // A missing folder gives an empty ContentSource and exactly one diagnostic.
    if (!root.exists()) {
        diagnostics.append(Diagnostic{directory, 0, QStringLiteral("no such folder")});
        return content;
    }
    for (const QString& name : root.entryList(folderFilter, QDir::Name)) {
        // Hidden folders at the top level are skipped outright, unlike inside a genre folder,
        // where they are reported.
        if (name.startsWith(QLatin1Char('.')))
            continue;
        // Other content tools keep their sources beside the lessons (videos,
        // desktop files). A folder without a sort prefix and without lessons
        // is theirs; one that holds lessons is a genre, prefix or not.
        const bool holdsLessons =
            !QDir(root.filePath(name)).entryList({QStringLiteral("*.drums")}, QDir::Files).isEmpty();
        if (!holdsLessons && !hasSortPrefix(name))
            continue;
        content.genres.append(readGenre(root, name, diagnostics));
    }
    return content;
}

} // namespace quintavo
