#pragma once

#include "input/StrokeQualities.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <optional>

namespace quintavo::cli {

// What `score` was asked: the pattern, the practice file's form and the
// performance to judge against it.
struct ScoreOptions {
    QString pattern;
    QByteArray performancePath; // a file-system name, as given
    QByteArray audioPath;       // a recorded take (--performance-audio), instead
    bool pad = false;           // the take is of a practice pad: hands only, one surface
    bool byBand = false;        // the take's pieces told apart by their bands
    qint64 tempo = 0;           // 0: the pattern's own
    bool countIn = true;
    qint64 windowMs = 100;
    qint64 latencyMs = 0;
    bool json = false;
    // Where played velocities change step; nothing: the kit's calibration
    // from the settings (or the defaults).
    std::optional<VelocityThresholds> velocityThresholds;

    // The words after "score"; nothing and a message for any mistake the
    // arguments alone reveal.
    static std::optional<ScoreOptions> parse(const QByteArrayList& arguments, QString* error);
};

// Runs `score`: prints the judgement on stdout (a table, or one JSON
// object); 2 for a bad command line or an unknown pattern, 1 for a
// performance that cannot be read. Writes nothing anywhere.
int scoreCommand(const QByteArrayList& arguments);

} // namespace quintavo::cli
