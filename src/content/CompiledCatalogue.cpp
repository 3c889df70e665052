/*
 * Derives from a compiled pattern the texts the catalogue writes for its groove, fills, bass and
 * crash, and finds patterns by identifier or by name. Lane bytes become text through laneText and
 * bassLaneText.
 */
#include "CompiledCatalogue.h"

#include "ContentRules.h"
#include "LaneWriter.h"

namespace quintavo {

QString CompiledPattern::name() const {
    // Drops everything from the first '=' on, then the two-character sort prefix: "03Funk 5" gives
    // "Funk 5".
    return identifier.section(QLatin1Char('='), 0, 0).mid(2);
}

int CompiledPattern::passTicks() const {
    // Example: 2 bars of 4 beats give 2·4·480 = 3840 ticks.
    return bars * beatsPerBar * contentRules::ticksPerBeat;
}

namespace {

QStringList lanesTexts(const CompiledLanes& lanes) {
    QStringList texts;
    for (const QByteArray& lane : lanes.limbs)
        texts.append(laneText(lane));
    return texts;
}

} // namespace

QStringList CompiledPattern::midiTexts() const {
    // Without a groove nothing is returned, even when a bass line is set.
    if (!groove)
        return {};
    QStringList texts = lanesTexts(*groove);
    if (bass)
        texts.append(bassLaneText(bass->passes, bass->bytes));
    return texts;
}

QList<QStringList> CompiledPattern::fillTexts() const {
    QList<QStringList> texts;
    for (const CompiledLanes& fill : fills)
        texts.append(lanesTexts(fill));
    return texts;
}

QString CompiledPattern::crashText() const {
    QByteArray bytes;
    // Two bytes, note then velocity, which laneText renders like lane data.
    bytes.append(static_cast<char>(crash.note));
    bytes.append(static_cast<char>(crash.velocity));
    return laneText(bytes);
}

bool CompiledPattern::hasDefaultCrash() const {
    return crash == CrashAccent{};
}

// Searches genres, sub-genres and patterns in stored order, so the first match wins when names
// repeat. The pointer points into this catalogue's own lists.
const CompiledPattern* CompiledCatalogue::patternNamed(QStringView text) const {
    for (const CompiledGenre& genre : genres) {
        for (const CompiledSubGenre& subGenre : genre.subGenres) {
            for (const CompiledPattern& pattern : subGenre.patterns) {
                if (pattern.identifier == text || pattern.name() == text)
                    return &pattern;
            }
        }
    }
    return nullptr;
}

} // namespace quintavo
