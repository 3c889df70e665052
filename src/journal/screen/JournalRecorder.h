#pragma once

#include "journal/PracticeJournal.h"
#include "practice/PracticeSession.h"

#include <QObject>
#include <memory>

namespace quintavo {

// Turns a finished playback into a journal entry.
JournalEntry journalEntryFor(const PracticeSession& session);

// The program's practice journal and the route of finished playbacks into
// it. The file is opened on first use (the first session kept or the first
// look at the journal screen), so a start-up never waits for it. An
// unavailable journal stays unavailable for the rest of the run; it is
// reported once, when it is opened. Main thread only.
class JournalRecorder : public QObject {
    Q_OBJECT

public:
    explicit JournalRecorder(QString path, PracticeJournal::Options options = {}, QObject* parent = nullptr);
    ~JournalRecorder() override;

    PracticeJournal& journal();
    // Keeps the session when it is long enough; says why not otherwise.
    PracticeJournal::AddOutcome record(const PracticeSession& session);
    bool deleteAllEntries();

signals:
    // A session was kept, or the journal was emptied: what shows it is stale.
    void journalChanged();

private:
    QString path;
    PracticeJournal::Options options;
    std::unique_ptr<PracticeJournal> opened;
};

} // namespace quintavo
