// The whole of `score` on arbitrary bytes: the performance reader, the
// strokes a lesson's practice file expects, the matcher, the summary and
// both of its printed forms. The first three bytes choose the lesson, the
// count-in, the matching window and the latency; the rest is the
// performance. Run with an RSS limit: a small file must never make the
// scorer size anything by a stroke years into the future.
#include "catalogue/DataStore.h"
#include "input/PerformanceScoring.h"
#include "input/PracticeFileStrokes.h"
#include "practice/PatternFile.h"

#include <QJsonDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

struct Lesson {
    std::optional<quintavo::PracticeFileStrokes> withCountIn;
    std::optional<quintavo::PracticeFileStrokes> without;
};

const std::vector<Lesson>& lessons() {
    static const std::vector<Lesson> made = [] {
        std::vector<Lesson> list;
        for (const quintavo::Genre& genre : quintavo::DataStore::shared().genres)
            for (const quintavo::SubGenre& subGenre : genre.subGenres)
                for (const quintavo::Pattern& pattern : subGenre.patterns) {
                    if (list.size() >= 8)
                        return list;
                    const qint64 tempo = quintavo::PatternFile::limitedTempo(pattern.tempo);
                    const qint64 beats = quintavo::PatternFile::lessonBeats(pattern);
                    list.push_back(
                        {quintavo::PracticeFileStrokes::read(quintavo::PatternFile::lesson(pattern, true, tempo),
                                                             beats, true),
                         quintavo::PracticeFileStrokes::read(quintavo::PatternFile::lesson(pattern, false, tempo),
                                                             beats, false)});
                }
        return list;
    }();
    return made;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The shipped catalogue, from the source tree unless told otherwise.
    setenv("QUINTAVO_RESOURCE_DIR", QUINTAVO_SOURCE_RESOURCES, 0);
    if (lessons().empty())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3)
        return 0;
    const Lesson& lesson = lessons()[data[0] % lessons().size()];
    const std::optional<quintavo::PracticeFileStrokes>& practice =
        (data[1] & 1) != 0 ? lesson.withCountIn : lesson.without;
    if (!practice)
        std::abort(); // our own file must always read
    quintavo::PerformanceScoring scoring;
    scoring.windowMs = 10 + data[1] / 2;           // 10 to 137 ms
    scoring.latencyMs = static_cast<int8_t>(data[2]) * 2; // ±256 ms
    QString error;
    const std::optional<quintavo::ScoreSummary> summary = scoring.score(
        *practice, QByteArrayView(reinterpret_cast<const char*>(data + 3), static_cast<qsizetype>(size - 3)), &error);
    if (summary) {
        (void)QJsonDocument(summary->toJson()).toJson();
        (void)summary->table();
    } else if (error.isEmpty()) {
        std::abort(); // a refusal always says why
    }
    return 0;
}
