// Writes PNGs of the journal screen over eight weeks of sample practice on
// shipped patterns (a few rest days, tempos that climb, e-kit scores on one
// pattern), light and dark, at 1280 × 800 and 800 × 600. With --journal FILE
// the sample journal is written to FILE and kept, so the program can be
// started on it (QUINTAVO_JOURNAL_FILE=FILE). Last, the screen over an
// unreadable file, light and dark.
#include "GallerySupport.h"
#include "catalogue/DataStore.h"
#include "journal/PracticeJournal.h"
#include "journal/screen/JournalRecorder.h"
#include "journal/screen/JournalViewController.h"
#include "platform/widgets/Appearance.h"
#include "platform/widgets/NavigationBar.h"
#include "platform/widgets/NavigationStack.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStyle>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

namespace {

using namespace quintavo;

// Takes at most six patterns, one from each non-empty sub-genre, in the data store's genre and
// sub-genre order, and skips the genre named Technique. From each sub-genre it takes the middle
// pattern at index size/2: the second of three, or the third of four. The first pattern in the
// list becomes the one practised most and the only one scored.
QList<const Pattern*> samplePatterns() {
    QList<const Pattern*> patterns;
    for (const Genre& genre : DataStore::shared().genres)
        for (const SubGenre& subGenre : genre.subGenres)
            if (!subGenre.patterns.isEmpty() && patterns.size() < 6 &&
                genre.name() != QLatin1String("Technique"))
                patterns.append(&subGenre.patterns.at(subGenre.patterns.size() / 2));
    return patterns;
}

// Deterministic: the same days, lengths and tempos every run, ending today.
bool writeSampleJournal(const QString& path) {
    // Returns false when the journal can't be opened at path or there is no sample pattern, and
    // the caller treats both as a failure to write.
    PracticeJournal journal(path);
    if (!journal.isAvailable())
        return false;
    const QList<const Pattern*> patterns = samplePatterns();
    if (patterns.isEmpty())
        return false;
    const QDate today = QDate::currentDate();
    quint32 seed = 20261214;
    // next(below) takes one step of a 32-bit linear congruential generator, which wraps modulo
    // 2^32 through quint32 overflow, and returns the bits from 8 up, modulo below, so the result
    // lies in [0, below). The seed is fixed and the draws always come in the same order, so the
    // journal is the same on every run. Adding, removing or moving any next() call shifts every
    // value drawn after it.
    const auto next = [&seed](quint32 below) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    // Fifty-six days, from 55 days ago through today: eight weeks.
    for (int daysAgo = 55; daysAgo >= 0; --daysAgo) {
        const QDate day = today.addDays(-daysAgo);
        // Rest on most Sundays and on a few random days; a run of the last nine days.
        if (daysAgo > 8 && (day.dayOfWeek() == Qt::Sunday || next(5) == 0))
            continue;
        // One to three sessions on each practice day.
        const int sessions = 1 + static_cast<int>(next(3));
        // The day's first session starts in the 7, 12 or 17 o'clock hour, at minute 0 to 59.
        QTime at(7 + static_cast<int>(next(3)) * 5, static_cast<int>(next(60)));
        for (int session = 0; session < sessions; ++session) {
            // About 45 in 100 sessions use the first sample pattern, and the rest fall evenly on
            // indices 1 to size − 1.
            const int which =
                static_cast<int>(next(100)) < 45 ? 0 : 1 + static_cast<int>(next(patterns.size() - 1));
            const Pattern& pattern = *patterns.at(which);
            JournalEntry entry;
            entry.patternIdentifier = pattern.fullName();
            // One session in five is recorded as coming from the fills player, and the rest as
            // lessons.
            entry.source = next(5) == 0 ? JournalEntry::Source::fills : JournalEntry::Source::lesson;
            entry.startedAt = QDateTime(day, at).toUTC();
            // Six to 27 whole minutes, plus up to 59,999 ms more.
            entry.durationMilliseconds = (6 + next(22)) * 60'000 + next(60'000);
            // progress climbs from 0 at 55 days ago to 20 today, using integer division: 27 days
            // ago gives 28 × 20 / 55 = 10. A pattern at 100 therefore starts at 80 on the first
            // day, 90 that day and 100 today, never below 40.
            const qint64 progress = (55 - daysAgo) * 20 / 55;
            entry.tempoAtStart = std::max<qint64>(40, pattern.tempo - 20 + progress);
            // The peak is the start tempo plus 0, 5 or 10, and each session stops at its peak.
            entry.highestTempo = entry.tempoAtStart + 5 * next(3);
            entry.tempoAtStop = entry.highestTempo;
            entry.countIn = true;
            entry.mutedChannels = 1u << 4;
            entry.timerRanToEnd = next(2) == 0;
            // Only the first pattern gets scores, and only in the last 30 days, so the scores
            // trace one pattern's climb.
            if (which == 0 && daysAgo < 30) {
                const qint64 expected = 400 + next(100);
                // The hit share runs from 70 % at 29 days ago up to 85 % today, plus 0 to 5
                // points: with expected 450 at 80 %, hit is 360 and the third field is 90. The
                // last two fields fall linearly, from 6.0 and 18.0 at 30 days ago to 1.5 and 9.0
                // today.
                const qint64 hit = expected * (70 + (30 - daysAgo) / 2 + next(6)) / 100;
                entry.score = JournalScore{expected,
                                           hit,
                                           expected - hit,
                                           next(12),
                                           6.0 - (30 - daysAgo) * 0.15,
                                           18.0 - (30 - daysAgo) * 0.3};
            }
            journal.add(entry);
            // The next session starts after this one's length plus 4 to 8 hours. QTime::addSecs
            // wraps at midnight, and the date stays the same day.
            at = at.addSecs(static_cast<int>(entry.durationMilliseconds / 1000) + 3600 * (4 + next(5)));
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    const QStringList arguments = QApplication::arguments().mid(1);
    // Accepts exactly one argument, or exactly three with --journal second. Anything else prints
    // the usage and exits with 2.
    if (arguments.size() != 1 && !(arguments.size() == 3 && arguments.at(1) == QLatin1String("--journal"))) {
        std::fprintf(stderr, "usage: quintavo-journal-gallery <output folder> [--journal FILE]\n");
        return 2;
    }
    const QDir folder(arguments.first());
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "Couldn't create %s\n", qPrintable(folder.path()));
        return 1;
    }
    // The default journal and the unreadable file both live in scratch and are removed with it
    // when main returns. A file given with --journal stays.
    QTemporaryDir scratch;
    const QString journalPath =
        arguments.size() == 3 ? arguments.at(2) : scratch.filePath(QStringLiteral("practice-journal.sqlite"));
    // Removing first means no earlier file at that path is carried into the sample journal.
    QFile::remove(journalPath);
    if (!writeSampleJournal(journalPath)) {
        std::fprintf(stderr, "Couldn't write the sample journal %s\n", qPrintable(journalPath));
        return 1;
    }

    // One recorder over the sample journal serves all four pictures of it.
    JournalRecorder recorder(journalPath);
    bool written = true;
    for (const bool dark : {false, true}) {
        QApplication::setPalette(gallery::palette(dark));
        Appearance::shared().force(dark);
        const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
        for (const QSize window : {QSize(1280, 800), QSize(800, 600)}) {
            const QString size = QStringLiteral("%1x%2").arg(window.width()).arg(window.height());
            auto* screen = new JournalViewController(recorder);
            NavigationStack sheet(screen);
            // The sheet takes the screen's preferred size, capped at 40 px less than the window in
            // each direction, plus the navigation bar's height. A preferred 1000 × 900 in the 800
            // × 600 case becomes 760 × 560 before the bar is added.
            sheet.resize(screen->preferredContentSize().boundedTo(window - QSize(40, 40)) +
                         QSize(0, NavigationBar::barHeight));
            sheet.show();
            gallery::runFor(300);
            // written stays true only if every save succeeds. After a failure the loop goes on, so
            // the remaining pictures are still made, and main exits with 1 at the end.
            written &= gallery::save(sheet.grab().toImage(),
                            folder.filePath(QStringLiteral("journal-%1-%2.png").arg(look, size)));
        }
    }
    // The screen over a file that is no journal: it says why, and nothing else.
    const QString unreadable = scratch.filePath(QStringLiteral("unreadable.sqlite"));
    // 4096 copies of one byte give a file that exists but holds no journal. If the open fails, the
    // recorder sees no file at that path instead.
    QFile garbage(unreadable);
    if (garbage.open(QIODevice::WriteOnly))
        garbage.write(QByteArray(4096, '\x7f'));
    garbage.close();
    JournalRecorder unavailable(unreadable);
    for (const bool dark : {false, true}) {
        QApplication::setPalette(gallery::palette(dark));
        Appearance::shared().force(dark);
        auto* screen = new JournalViewController(unavailable);
        NavigationStack sheet(screen);
        sheet.resize(760, 560);
        sheet.show();
        gallery::runFor(300);
        written &= gallery::save(sheet.grab().toImage(),
                        folder.filePath(QStringLiteral("journal-unavailable-%1.png")
                                            .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))));
    }
    return written ? 0 : 1;
}
