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

// A note head as LilyPond placed it: its drum (LilyPond's drum name), when
// it sounds (in whole notes; grace notes before their main note have a
// negative grace part), its left and right edges in staff spaces from the
// start of the staff, its line or space in half staff spaces above the
// middle line, and its own height around that place in staff spaces.
struct ReportedHead {
    QString drum;
    double main = 0;
    double grace = 0;
    double left = 0;
    double right = 0;
    int staffPosition = 0;
    double bottom = 0;
    double top = 0;
};

// One engraved page and where LilyPond put the start and the end of the
// music, in staff spaces from the start of the staff.
struct EngravedPage {
    QImage page;
    std::optional<double> firstColumn; // left edge of what stands at the first beat
    std::optional<double> end;         // right edge of the closing barline
    QList<ReportedHead> heads;         // in the order LilyPond reported them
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
// probes write ("quintavo-x NoteHead 1/8 0 22.4 23.7", and with the
// note-head settings "quintavo-head snare 1/4 0 30.8 32.1 1 -0.55 0.55").
void readReportedPositions(const QString& line, EngravedPage& page);

// LilyPond settings, included before each score of a run, that report every
// note head's drum and place without changing a pixel of the picture: the
// score's own text (and so its fingerprint) stays as it is.
QString noteHeadReportSettings();

} // namespace quintavo
