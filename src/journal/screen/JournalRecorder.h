#pragma once

#include "journal/PracticeJournal.h"
#include "practice/PracticeSession.h"

#include <QObject>
#include <memory>

namespace quintavo {

class StoreProblems;

// Turns a finished playback into a journal entry.
JournalEntry journalEntryFor(const PracticeSession& session);

// The program's practice journal and the route of finished playbacks into
// it. The file is opened on first use (the first session kept or the first
// look at the journal screen), so a start-up never waits for it. A session
// that cannot be written (another instance holds the lock, the disk is full,
// the journal is read-only or unavailable) is kept in memory and written
// before the next one, and its reason goes to the StoreProblems the program
// gives, for the window to show; an unavailable journal is opened afresh at
// each write, as its reason may have gone. Main thread only.
class JournalRecorder : public QObject {
    Q_OBJECT

public:
    JournalRecorder(QString path, StoreProblems& problems, PracticeJournal::Options options = {},
                    QObject* parent = nullptr);
    // Without a collector: problems are console lines only (tools, benchmarks).
    explicit JournalRecorder(QString path, PracticeJournal::Options options = {}, QObject* parent = nullptr);
    ~JournalRecorder() override;

    PracticeJournal& journal();
    // Keeps the session when it is long enough, after any kept back before
    // it; says why not otherwise (the session is then kept back).
    PracticeJournal::AddOutcome record(const PracticeSession& session);
    // Sessions waiting in memory for a journal that takes them.
    qsizetype unsavedCount() const { return unsaved.size(); }
    bool deleteAllEntries();

signals:
    // A session was kept, or the journal was emptied: what shows it is stale.
    void journalChanged();

private:
    PracticeJournal::AddOutcome saveUnsaved();

    QString path;
    StoreProblems* problems = nullptr;
    PracticeJournal::Options options;
    std::unique_ptr<PracticeJournal> opened;
    QList<JournalEntry> unsaved;
};

} // namespace quintavo
