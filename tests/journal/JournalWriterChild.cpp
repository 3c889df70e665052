// Writes practice sessions into the journal named on the command line as
// fast as it can, printing "kept <id>" once each entry is committed, until
// it is killed. The crash test kills it at an arbitrary point of a write.
#include "journal/PracticeJournal.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fputs("usage: journal_writer_child JOURNAL\n", stderr);
        return 2;
    }
    quintavo::PracticeJournal journal(QString::fromLocal8Bit(argv[1]));
    if (!journal.isAvailable())
        return 1;
    const QDateTime start = QDateTime::currentDateTimeUtc();
    for (qint64 n = 0;; ++n) {
        quintavo::JournalEntry entry;
        entry.patternIdentifier = QStringLiteral("Rock-Session %1").arg(n);
        entry.startedAt = start.addSecs(n * 60);
        entry.durationMilliseconds = 10'000 + n;
        entry.tempoAtStart = entry.tempoAtStop = entry.highestTempo = 60 + n % 200;
        if (journal.add(entry) != quintavo::PracticeJournal::AddOutcome::added)
            return 1;
        std::printf("kept %lld\n", static_cast<long long>(entry.id));
        std::fflush(stdout);
    }
}
