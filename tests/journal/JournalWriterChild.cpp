// Writes practice sessions into the journal named on the command line as
// fast as it can, printing "kept <id>" once each entry is committed, until
// it is killed. The crash test kills it at an arbitrary point of a write.
// With --file-size-limit BYTES no file may grow beyond BYTES, as on a full
// disk: it writes until an entry is refused, prints "refused" and exits 3.
#include "journal/PracticeJournal.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const bool limited = argc == 4 && std::strcmp(argv[2], "--file-size-limit") == 0;
    if (argc != 2 && !limited) {
        std::fputs("usage: journal_writer_child JOURNAL [--file-size-limit BYTES]\n", stderr);
        return 2;
    }
    quintavo::PracticeJournal journal(QString::fromLocal8Bit(argv[1]));
    if (!journal.isAvailable())
        return 1;
    if (limited) {
        // A write past the limit then fails with EFBIG instead of a signal.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlim_t bytes = std::strtoull(argv[3], nullptr, 10);
        const rlimit limit{bytes, bytes};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 1;
    }
    const QDateTime start = QDateTime::currentDateTimeUtc();
    for (qint64 n = 0;; ++n) {
        quintavo::JournalEntry entry;
        entry.patternIdentifier = QStringLiteral("Rock-Session %1").arg(n);
        entry.startedAt = start.addSecs(n * 60);
        entry.durationMilliseconds = 10'000 + n;
        entry.tempoAtStart = entry.tempoAtStop = entry.highestTempo = 60 + n % 200;
        if (journal.add(entry) != quintavo::PracticeJournal::AddOutcome::added) {
            std::puts("refused");
            return limited ? 3 : 1;
        }
        std::printf("kept %lld\n", static_cast<long long>(entry.id));
        std::fflush(stdout);
    }
}
