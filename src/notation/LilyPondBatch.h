#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace quintavo {

struct EngravingJob {
    QString name;   // the picture's resource name, for messages
    QString source; // LilyPond text
};

// One engraved page and where LilyPond put the start and the end of the
// music, in staff spaces from the start of the staff.
struct EngravedPage {
    QImage page;
    std::optional<double> firstColumn; // left edge of what stands at the first beat
    std::optional<double> end;         // right edge of the closing barline
};

struct EngravingResult {
    QList<EngravedPage> pages; // in job order; a null page where LilyPond failed
    QStringList errors;
};

// LilyPond's options for a picture of the catalogue's: a grey PNG at the
// engraving's resolution; the score files follow them.
QStringList lilyPondArguments();

// Runs LilyPond on the jobs, many scores per process (its start-up costs
// more than a score) and as many processes side by side as asked for.
EngravingResult engrave(const QList<EngravingJob>& jobs, const QString& lilypond, int processes);

// The positions a LilyPond run reported for one score, from the lines its
// probe writes ("quintavo-x NoteHead 1/8 0 22.4 23.7").
void readReportedPositions(const QString& line, EngravedPage& page);

} // namespace quintavo
