/*
 * Turns finished practice sessions into journal entries and writes them through a PracticeJournal
 * that is opened on first use. Refused entries wait in a queue. record converts a session and adds
 * it to the queue. saveUnsaved then writes the queue oldest first and stops at the first refusal,
 * so later sessions never overtake earlier ones. Before each write, a journal that reports itself
 * unavailable is dropped so that journal() opens it anew. Each write that keeps at least one entry
 * emits journalChanged. A refusal goes to the StoreProblems collector when one was given,
 * otherwise to the console. The destructor makes one last attempt and logs what is still queued.
 */
#include "JournalRecorder.h"

#include "platform/Console.h"
#include "platform/StoreProblems.h"

#include <QCoreApplication>
#include <QPointer>
#include <cmath>

namespace quintavo {

// Copies the session field by field. The duration in seconds becomes whole milliseconds, rounded
// to nearest: 90.0004 s gives 90000 ms. Any player other than fills is recorded as a lesson.
JournalEntry journalEntryFor(const PracticeSession& session) {
    JournalEntry entry;
    entry.patternIdentifier = session.patternIdentifier;
    entry.source = session.player == PracticeSession::Player::fills ? JournalEntry::Source::fills
                                                                    : JournalEntry::Source::lesson;
    entry.startedAt = session.startedAt;
    entry.durationMilliseconds = std::llround(session.durationSeconds * 1000.0);
    entry.tempoAtStart = session.tempoAtStart;
    entry.tempoAtStop = session.tempoAtStop;
    entry.highestTempo = session.highestTempo;
    entry.countIn = session.countIn;
    // Each muted channel sets its own bit, with channel 0 as bit 0: muted channels 1 and 3 give
    // 0b1010, which is 10. The loop stops at the smaller of the two channel counts, so channels
    // beyond the entry's mask are not recorded.
    for (int channel = 0; channel < instrumentChannelCount && channel < JournalEntry::channelCount; ++channel)
        if (session.mutedChannels[static_cast<std::size_t>(channel)])
            entry.mutedChannels |= 1u << channel;
    entry.timerRanToEnd = session.timerRanToEnd;
    // An unscored session leaves the entry's score empty; a scored one copies its six figures.
    if (session.score)
        entry.score = JournalScore{session.score->expected,
                                   session.score->hit,
                                   session.score->missed,
                                   session.score->extra,
                                   session.score->meanOffsetMilliseconds,
                                   session.score->meanAbsoluteOffsetMilliseconds};
    entry.bestCleanTempo = session.bestCleanTempo;
    return entry;
}

JournalRecorder::JournalRecorder(QString path, StoreProblems& problems, PracticeJournal::Options options,
                                 QObject* parent)
    : QObject(parent), path(std::move(path)), problems(&problems), options(options) {}

JournalRecorder::JournalRecorder(QString path, PracticeJournal::Options options, QObject* parent)
    : QObject(parent), path(std::move(path)), options(options) {}

JournalRecorder::~JournalRecorder() {
    // A last try: the lock of another instance may be free by now.
    if (unsaved.isEmpty() || saveUnsaved() == PracticeJournal::AddOutcome::added)
        return;
    // Reports how many sessions are still held and the journal's last write problem. The problem
    // is empty when the journal was never opened.
    consoleLine(QStringLiteral("❌ Practice journal %1: %2 session(s) could not be kept: %3")
                    .arg(path)
                    .arg(unsaved.size())
                    .arg(opened ? opened->lastWriteProblem() : QString()));
}

PracticeJournal& JournalRecorder::journal() {
    // The journal is opened on the first call and kept. saveUnsaved may reset it, so the next call
    // opens it afresh.
    if (!opened)
        opened = std::make_unique<PracticeJournal>(path, options);
    return *opened;
}

PracticeJournal::AddOutcome JournalRecorder::record(const PracticeSession& session) {
    JournalEntry entry = journalEntryFor(session);
    // A try of a few seconds opens no file.
    if (entry.durationMilliseconds < PracticeJournal::minimumDurationMilliseconds)
        return PracticeJournal::AddOutcome::tooShort;
    // The new entry goes behind any sessions refused earlier, so entries are written in the order
    // they were played.
    unsaved.append(entry);
    return saveUnsaved();
}

PracticeJournal::AddOutcome JournalRecorder::saveUnsaved() {
    // Resetting here makes journal() on the next line build a new instance, so a reason that has
    // since gone no longer blocks writes.
    if (opened && !opened->isAvailable())
        opened.reset();
    PracticeJournal& journal = this->journal();
    PracticeJournal::AddOutcome outcome = PracticeJournal::AddOutcome::added;
    bool kept = false;
    // Three queued entries with the second refused: the first is kept, two stay queued, and the
    // second's outcome is returned.
    while (!unsaved.isEmpty()) {
        outcome = journal.add(unsaved.first());
        if (outcome != PracticeJournal::AddOutcome::added)
            break;
        unsaved.removeFirst();
        kept = true;
    }
    // Emitted once per attempt, even one that ends in a refusal, as long as at least one entry got
    // through.
    if (kept)
        emit journalChanged();
    // The outcome stays added only when the whole queue was written.
    if (outcome == PracticeJournal::AddOutcome::added)
        return outcome;
    const QString why = journal.lastWriteProblem();
    const QString consoleText = QStringLiteral("Practice journal %1: %2 session(s) not kept yet, tried again "
                                               "with the next one: %3")
                                    .arg(path)
                                    .arg(unsaved.size())
                                    .arg(why);
    // With a collector, the user sees the translated message and the console text is passed along
    // with it. Without one, there is only the console line.
    if (problems)
        problems->report(StoreProblem::Kind::journalNotSaved, path, consoleText,
                         QCoreApplication::translate("Quintavo",
                                                     "Your practice session could not be saved in the journal: %1. "
                                                     "Quintavo keeps it and tries again after your next session.")
                             .arg(why));
    else
        consoleLine(QStringLiteral("❌ ") + consoleText);
    return outcome;
}

bool JournalRecorder::deleteAllEntries() {
    // journalChanged fires only on success, so views keep their figures after a failed delete.
    const bool deleted = journal().deleteAllEntries();
    if (deleted)
        emit journalChanged();
    return deleted;
}

} // namespace quintavo
