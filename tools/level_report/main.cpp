// Prints the loudest patterns of the shipped catalogue as they play through
// the shipped sound font, every limb, the metronome and the bass line on:
//   quintavo-level-report [--top N]
// Each pattern is rendered offline at its tempo, in the lesson's form and in
// the fills player's form for every fill (where the crash comes).
#include "CatalogueLevels.h"
#include "catalogue/DataStore.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    qsizetype top = 20;
    if (arguments.size() == 2 && arguments.first() == QStringLiteral("--top")) {
        bool ok = false;
        top = arguments.last().toLongLong(&ok);
        if (!ok || top < 1) {
            std::fprintf(stderr, "quintavo-level-report: --top takes a positive number\n");
            return 2;
        }
    } else if (!arguments.isEmpty()) {
        std::fprintf(stderr, "usage: quintavo-level-report [--top N]\n");
        return 2;
    }

    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "quintavo-level-report: no temporary folder: %s\n", qPrintable(folder.errorString()));
        return 1;
    }
    QStringList errors;
    // Progress on a terminal only; a log gets the results alone.
    const bool terminal = isatty(fileno(stderr)) != 0;
    std::vector<quintavo::PatternLevel> levels = quintavo::measureCatalogueLevels(
        folder.path(),
        [terminal](const quintavo::Pattern& pattern) {
            if (terminal)
                std::fprintf(stderr, "\r%-60s", qPrintable(pattern.identifier));
        },
        &errors);
    if (terminal)
        std::fprintf(stderr, "\r%-60s\r", "");
    for (const QString& error : errors)
        std::fprintf(stderr, "quintavo-level-report: %s\n", qPrintable(error));

    std::stable_sort(levels.begin(), levels.end(), [](const auto& a, const auto& b) { return a.peak > b.peak; });
    std::printf("%zu renders; loudest first (dBFS, pattern, form):\n", levels.size());
    for (qsizetype i = 0; i < std::min<qsizetype>(top, static_cast<qsizetype>(levels.size())); ++i) {
        const quintavo::PatternLevel& level = levels[static_cast<std::size_t>(i)];
        const QString form = level.fill == 0 ? QStringLiteral("lesson") : QStringLiteral("fill %1").arg(level.fill);
        std::printf("%7.2f  %s-%s  (%s)\n", level.peakDecibels(), qPrintable(level.pattern->subGenreName()),
                    qPrintable(level.pattern->name()), qPrintable(form));
    }
    return errors.isEmpty() ? 0 : 1;
}
