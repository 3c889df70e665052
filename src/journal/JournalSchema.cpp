#include "JournalSchema.h"

namespace quintavo {

const QList<QStringList>& journalMigrationSteps() {
    static const QList<QStringList> steps{
        // Version 1: the sessions, with times in milliseconds since the epoch (UTC).
        {QStringLiteral("CREATE TABLE sessions ("
                        " id INTEGER PRIMARY KEY,"
                        " pattern TEXT NOT NULL,"
                        " started_at_ms INTEGER NOT NULL,"
                        " duration_ms INTEGER NOT NULL,"
                        " tempo_start INTEGER NOT NULL,"
                        " tempo_stop INTEGER NOT NULL,"
                        " tempo_highest INTEGER NOT NULL,"
                        " count_in INTEGER NOT NULL,"
                        " muted_channels INTEGER NOT NULL,"
                        " timer_completed INTEGER NOT NULL)"),
         QStringLiteral("CREATE INDEX sessions_by_start ON sessions (started_at_ms)")},
        // Version 2: which player the session came from, the e-kit score
        // summary (empty when nothing was scored), and indexes for what the
        // journal screen asks: the sessions that end inside the plotted
        // weeks, and each pattern's total time (read from the index alone).
        {QStringLiteral("ALTER TABLE sessions ADD COLUMN source TEXT NOT NULL DEFAULT 'lesson'"),
         QStringLiteral("ALTER TABLE sessions ADD COLUMN score_expected INTEGER"),
         QStringLiteral("ALTER TABLE sessions ADD COLUMN score_hit INTEGER"),
         QStringLiteral("ALTER TABLE sessions ADD COLUMN score_missed INTEGER"),
         QStringLiteral("ALTER TABLE sessions ADD COLUMN score_extra INTEGER"),
         QStringLiteral("ALTER TABLE sessions ADD COLUMN score_mean_offset_ms REAL"),
         QStringLiteral("ALTER TABLE sessions ADD COLUMN score_mean_absolute_offset_ms REAL"),
         QStringLiteral("CREATE INDEX sessions_by_end ON sessions (started_at_ms + duration_ms)"),
         QStringLiteral("CREATE INDEX sessions_by_pattern ON sessions (pattern, duration_ms)")},
        // The clean-pass trainer's best clean tempo of the session.
        {QStringLiteral("ALTER TABLE sessions ADD COLUMN best_clean_tempo INTEGER")},
    };
    return steps;
}

} // namespace quintavo
