/*
 * Keeps the user's grooves as .drums files in one folder. Every read goes through text, which
 * opens the file with POSIX calls, refuses anything that is not a regular file or is over the size
 * cap, and decodes strict UTF-8; load parses that text and names the groove after its file. Every
 * write goes through write, which checks the name and the size, opens the folder and lets
 * PartialFile create a hidden file and commit it under the final name. remove and rename are built
 * from these pieces, and names lists the folder in the order a person reads.
 */
#include "GrooveStore.h"

#include "platform/PartialFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quintavo {

namespace {

const QString fileSuffix = QStringLiteral(".drums");
const QByteArray partialSuffix = QByteArrayLiteral(".partial");

// "Funk 9" before "Funk 10", and case aside: the order a person lists
// things in. QCollator's numeric mode needs ICU and a locale, which a
// program started with LANG=C lacks, so the runs of digits are compared here.
bool readingOrder(const QString& left, const QString& right) {
    // Case-folding first means "funk" and "Funk" compare alike until the final tie-break.
    const QString a = left.toCaseFolded();
    const QString b = right.toCaseFolded();
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        // Two runs of digits compare as numbers. Leading zeros go, a shorter run is the smaller
        // number, and runs of equal length compare digit by digit: "funk 9" against "funk 10" sets
        // run "9" against run "10", so 9 comes first by length.
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype endA = i;
            qsizetype endB = j;
            while (endA < a.size() && a[endA].isDigit())
                ++endA;
            while (endB < b.size() && b[endB].isDigit())
                ++endB;
            QStringView numberA = QStringView(a).mid(i, endA - i);
            QStringView numberB = QStringView(b).mid(j, endB - j);
            // Stops at one digit, so "000" becomes "0" rather than empty.
            while (numberA.size() > 1 && numberA.front() == QLatin1Char('0'))
                numberA = numberA.mid(1);
            while (numberB.size() > 1 && numberB.front() == QLatin1Char('0'))
                numberB = numberB.mid(1);
            if (numberA.size() != numberB.size())
                return numberA.size() < numberB.size();
            if (const int order = numberA.compare(numberB); order != 0)
                return order < 0;
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j];
        ++i;
        ++j;
    }
    // When one side runs out, the one with less left comes first, so "funk" sorts before "funk 2".
    if (a.size() - i != b.size() - j)
        return a.size() - i < b.size() - j;
    // Names that tie so far, such as "Funk 07" and "funk 7", fall back to a case-sensitive
    // comparison of the originals, so the order never depends on input order.
    return left < right;
}

} // namespace

GrooveStore::GrooveStore(QString folder) : directory(std::move(folder)) {}

QString GrooveStore::standardFolder() {
    // An empty variable counts as unset.
    const QString overridePath = qEnvironmentVariable("QUINTAVO_GROOVES_DIR");
    if (!overridePath.isEmpty())
        return overridePath;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Quintavo/Quintavo/grooves");
}

QString GrooveStore::pathOf(const QString& name) const {
    return QDir(directory).filePath(name + fileSuffix);
}

QStringList GrooveStore::names() const {
    QStringList found;
    const QFileInfoList entries =
        QDir(directory).entryInfoList({QStringLiteral("*.drums")}, QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.completeBaseName();
        // An entry is skipped unless its base name plus ".drums" spells its file name exactly and
        // that base name passes grooveNameFault.
        if (entry.fileName() != name + fileSuffix || grooveNameFault(name))
            continue;
        found.append(name);
        if (found.size() == maximumGrooveCount)
            break;
    }
    std::sort(found.begin(), found.end(), readingOrder);
    return found;
}

bool GrooveStore::contains(const QString& name) const {
    // The name is checked before it is turned into a path.
    return !grooveNameFault(name) && QFileInfo(pathOf(name)).isFile();
}

Result<QString> GrooveStore::text(const QString& name) const {
    if (std::optional<QString> fault = grooveNameFault(name))
        return Failure{*fault};
    const QString path = pathOf(name);
    // O_NONBLOCK: a FIFO planted under a groove's name must not hang the
    // reader; it is then refused as not a regular file.
    const FileDescriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file.isOpen())
        return Failure{systemErrorText(QStringLiteral("Cannot open groove"), path)};
    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        return Failure{systemErrorText(QStringLiteral("Cannot inspect groove"), path)};
    if (!S_ISREG(status.st_mode))
        return Failure{QStringLiteral("%1 is not a regular file").arg(path)};
    // The size from fstat is checked before any buffer is sized from it.
    if (status.st_size > maximumGrooveFileBytes)
        return Failure{QStringLiteral("%1 is larger than a groove can be (%2 KiB)")
                           .arg(path)
                           .arg(maximumGrooveFileBytes / 1024)};
    // Reading stops when this buffer is full or at end of file, so at most one byte more than
    // fstat reported is read; for a file at the cap that grew afterwards, that byte trips the
    // check after the loop.
    QByteArray bytes(static_cast<qsizetype>(status.st_size) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < bytes.size()) {
        const ssize_t count = ::read(file.get(), bytes.data() + filled, static_cast<size_t>(bytes.size() - filled));
        // A read interrupted by a signal is retried.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return Failure{systemErrorText(QStringLiteral("Cannot read groove"), path)};
        if (count == 0)
            break;
        filled += count;
    }
    if (filled > maximumGrooveFileBytes)
        return Failure{QStringLiteral("%1 is larger than a groove can be (%2 KiB)")
                           .arg(path)
                           .arg(maximumGrooveFileBytes / 1024)};
    // Cuts the buffer to what was actually read, for example when the file shrank after fstat.
    bytes.truncate(filled);
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return Failure{QStringLiteral("%1 is not UTF-8 text").arg(path)};
    return decoded;
}

Result<GrooveReading> GrooveStore::load(const QString& name) const {
    const Result<QString> read = text(name);
    if (!read)
        return read.error();
    Result<GrooveReading> reading = readGrooveDrums(pathOf(name), *read);
    if (reading)
        reading->groove.name = name; // the file's name is the groove's, whatever its pattern line says
    return reading;
}

Result<QString> GrooveStore::save(const Groove& groove) const {
    return write(groove.name, grooveDrumsText(groove));
}

Result<QString> GrooveStore::restore(const QString& name, const QString& text) const {
    // Only what reads back as a groove goes in, as a saved groove would.
    if (const Result<GrooveReading> reading = readGrooveDrums(pathOf(name), text); !reading)
        return reading.error();
    return write(name, text);
}

Result<QString> GrooveStore::write(const QString& name, const QString& text) const {
    if (std::optional<QString> fault = grooveNameFault(name))
        return Failure{*fault};
    const QByteArray bytes = text.toUtf8();
    if (bytes.size() > maximumGrooveFileBytes)
        return Failure{QStringLiteral("The groove \"%1\" is larger than a groove can be (%2 KiB)")
                           .arg(name)
                           .arg(maximumGrooveFileBytes / 1024)};
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(directory))
        return Failure{QStringLiteral("Cannot make the grooves folder %1").arg(directory)};
    const FileDescriptor folder(
        ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isOpen())
        return Failure{systemErrorText(QStringLiteral("Cannot open the grooves folder"), directory)};
    const QByteArray finalName = QFile::encodeName(name + fileSuffix);
    // Partial files are hidden and carry the groove's own file name, so the clean-up below touches
    // only leftovers of this groove.
    const QByteArray prefix = '.' + finalName + '.';
    // Partial files left behind by earlier interrupted writes of this groove are removed before a
    // new one is made.
    removeAbandonedPartialFiles(folder.get(), prefix, partialSuffix);
    QString error;
    // The file is created with mode 0644, then written, then renamed to the final name; a failure
    // at any step is reported with PartialFile's error text.
    std::optional<PartialFile> partial = PartialFile::create(folder.get(), prefix, partialSuffix, 0644, &error);
    if (!partial || !partial->write(bytes, &error) || !partial->commit(finalName, &error))
        return Failure{QStringLiteral("The groove \"%1\" was not saved: %2").arg(name, error)};
    return pathOf(name);
}

Result<QString> GrooveStore::remove(const QString& name) const {
    // Reading first means a groove that cannot be read is never deleted, and its text is handed
    // back for undo.
    Result<QString> removed = text(name);
    if (!removed)
        return removed;
    if (!QFile::remove(pathOf(name)))
        return Failure{QStringLiteral("Cannot remove the groove \"%1\"").arg(name)};
    return removed;
}

Result<QString> GrooveStore::rename(const QString& name, const QString& newName) const {
    if (std::optional<QString> fault = grooveNameFault(newName))
        return Failure{*fault};
    // The same name returns the existing path and touches no file.
    if (newName == name)
        return pathOf(name);
    if (contains(newName))
        return Failure{QStringLiteral("There is already a groove named \"%1\".").arg(newName)};
    Result<GrooveReading> reading = load(name);
    if (!reading)
        return reading.error();
    // load has set the name from the old file, so it is replaced before saving so that the new
    // file's pattern line carries the new name.
    reading->groove.name = newName;
    Result<QString> saved = save(reading->groove);
    if (!saved)
        return saved;
    // If the old file cannot be removed, both files stay and the call fails.
    if (!QFile::remove(pathOf(name)))
        return Failure{QStringLiteral("Cannot remove the groove \"%1\"").arg(name)};
    return saved;
}

QString GrooveStore::freeName(const QString& base) const {
    if (!contains(base))
        return base;
    // Counts up from 2 with no upper bound; with "Funk" and "Funk 2" taken, it returns "Funk 3".
    for (int number = 2;; ++number) {
        const QString candidate = QStringLiteral("%1 %2").arg(base).arg(number);
        if (!contains(candidate))
            return candidate;
    }
}

} // namespace quintavo
