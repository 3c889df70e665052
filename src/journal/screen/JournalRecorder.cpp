#include "JournalRecorder.h"

#include <QCoreApplication>
#include <QPointer>
#include <cmath>

namespace quintavo {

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
    for (int channel = 0; channel < instrumentChannelCount && channel < JournalEntry::channelCount; ++channel)
        if (session.mutedChannels[static_cast<std::size_t>(channel)])
            entry.mutedChannels |= 1u << channel;
    entry.timerRanToEnd = session.timerRanToEnd;
    if (session.score)
        entry.score = JournalScore{session.score->expected,
                                   session.score->hit,
                                   session.score->missed,
                                   session.score->extra,
                                   session.score->meanOffsetMilliseconds,
                                   session.score->meanAbsoluteOffsetMilliseconds};
    return entry;
}

JournalRecorder::JournalRecorder(QString path, PracticeJournal::Options options, QObject* parent)
    : QObject(parent), path(std::move(path)), options(options) {}

JournalRecorder::~JournalRecorder() = default;

PracticeJournal& JournalRecorder::journal() {
    if (!opened)
        opened = std::make_unique<PracticeJournal>(path, options);
    return *opened;
}

PracticeJournal::AddOutcome JournalRecorder::record(const PracticeSession& session) {
    JournalEntry entry = journalEntryFor(session);
    // A try of a few seconds opens no file.
    if (entry.durationMilliseconds < PracticeJournal::minimumDurationMilliseconds)
        return PracticeJournal::AddOutcome::tooShort;
    const PracticeJournal::AddOutcome outcome = journal().add(entry);
    if (outcome == PracticeJournal::AddOutcome::added)
        emit journalChanged();
    return outcome;
}

bool JournalRecorder::deleteAllEntries() {
    const bool deleted = journal().deleteAllEntries();
    if (deleted)
        emit journalChanged();
    return deleted;
}

} // namespace quintavo
