/*
 * Implements the groove model's operations: row lookup and creation, step access bounded by
 * stepCount, regridding with reshape, the editor's voice list and grid choices, name checks and
 * the starting groove. Every lookup here goes by instrument code on rows without a hand suffix.
 * Rows with a hand stay in `rows` but are never returned by row or findRow.
 */
#include "Groove.h"

#include "content/ContentRules.h"

#include <algorithm>

namespace quintavo {

// Example: rest → ghost → normal → accented normal → rest; an unaccented buzz becomes an accented
// buzz, and after that a rest.
GrooveStep nextStepInCycle(const GrooveStep& step) {
    if (step.isRest())
        return GrooveStep{Stroke::ghost, false};
    if (*step.stroke == Stroke::ghost)
        return GrooveStep{Stroke::normal, false};
    if (!step.accent)
        return GrooveStep{step.stroke, true};
    return GrooveStep{};
}

int Groove::beatsPerBar() const {
    // A time signature that is not supported counts as four beats, so stepCount stays defined.
    return supportedBeatsPerBar(timeSignature).value_or(4);
}

GrooveRow& Groove::row(const QString& code) {
    for (GrooveRow& existing : rows) {
        // Hand rows are skipped, so a code that has only a ".R" row gets a new row without a
        // suffix appended.
        if (existing.code == code && !existing.hand)
            return existing;
    }
    // The new row is sized to the current stepCount; the returned reference stays valid only until
    // `rows` changes again.
    rows.append(GrooveRow{code, std::nullopt, QList<GrooveStep>(stepCount())});
    return rows.last();
}

const GrooveRow* Groove::findRow(const QString& code) const {
    for (const GrooveRow& existing : rows) {
        if (existing.code == code && !existing.hand)
            return &existing;
    }
    return nullptr;
}

GrooveStep Groove::stepAt(const QString& code, int step) const {
    const GrooveRow* found = findRow(code);
    // A missing row, or a step outside the row's length, reads as a rest.
    if (found == nullptr || step < 0 || step >= found->steps.size())
        return {};
    return found->steps[step];
}

void Groove::setStep(const QString& code, int step, const GrooveStep& value) {
    if (step < 0 || step >= stepCount())
        return;
    GrooveRow& target = row(code);
    // The row is resized first because it may be shorter than the current stepCount.
    target.steps.resize(stepCount());
    target.steps[step] = value;
}

int Groove::reshape(const QString& newTimeSignature, int newBars, int newStepsPerBeat) {
    const int oldStepsPerBeat = stepsPerBeat;
    const int oldCount = stepCount();
    timeSignature = newTimeSignature;
    bars = newBars;
    stepsPerBeat = newStepsPerBeat;
    const int newCount = stepCount();
    // Example, with a ticksPerBeat T divisible by 12, going from 4 to 3 steps per beat: old step 2
    // sits at tick T/2, which is not a multiple of T/3, so it is lost; old step 4 sits at tick T
    // and becomes new step 3.
    const int oldStepTicks = contentRules::ticksPerBeat / oldStepsPerBeat;
    const int newStepTicks = contentRules::ticksPerBeat / newStepsPerBeat;
    int lost = 0;
    const auto moved = [&](auto& steps, auto emptyValue, auto isStruck) {
        // The same lambda regrids both step rows and sticking: it builds a list of the new length
        // filled with the empty value and moves each struck entry across.
        std::remove_reference_t<decltype(steps)> result(newCount, emptyValue);
        for (int index = 0; index < oldCount && index < steps.size(); ++index) {
            if (!isStruck(steps[index]))
                continue;
            const int tick = index * oldStepTicks;
            // An entry is lost when its tick falls between new steps, or past the new end because
            // bars or beats were reduced.
            if (tick % newStepTicks != 0 || tick / newStepTicks >= newCount) {
                ++lost;
                continue;
            }
            result[tick / newStepTicks] = steps[index];
        }
        steps = result;
    };
    for (GrooveRow& each : rows)
        moved(each.steps, GrooveStep{}, [](const GrooveStep& step) { return !step.isRest(); });
    if (!sticking.isEmpty()) {
        const int strokesLost = lost;
        moved(sticking, std::optional<Hand>{}, [](const std::optional<Hand>& hand) { return hand.has_value(); });
        lost = strokesLost; // a hand without its stroke is no stroke lost
    }
    return lost;
}

const QList<GrooveVoice>& grooveVoices() {
    // Kit order, cymbals to feet; voiceOfNote relies on this order when two voices share a note.
    static const QList<GrooveVoice> voices{
        {QStringLiteral("oh"), QStringLiteral("Open hi-hat")},
        {QStringLiteral("hoh"), QStringLiteral("Half-open hi-hat")},
        {QStringLiteral("hh"), QStringLiteral("Hi-hat")},
        {QStringLiteral("bell"), QStringLiteral("Ride bell")},
        {QStringLiteral("ride"), QStringLiteral("Ride")},
        {QStringLiteral("tom"), QStringLiteral("Rack tom")},
        {QStringLiteral("sn"), QStringLiteral("Snare")},
        {QStringLiteral("rim"), QStringLiteral("Rim shot")},
        {QStringLiteral("xs"), QStringLiteral("Cross-stick")},
        {QStringLiteral("ft2"), QStringLiteral("High floor tom")},
        {QStringLiteral("ft"), QStringLiteral("Floor tom")},
        {QStringLiteral("bd"), QStringLiteral("Bass drum")},
        {QStringLiteral("hf"), QStringLiteral("Hi-hat foot")},
    };
    return voices;
}

QList<int> stepsPerBeatChoices(const QString& timeSignature) {
    if (timeSignature == QLatin1String("2/2"))
        return {4, 6, 8, 16};
    if (timeSignature == QLatin1String("6/8") || timeSignature == QLatin1String("9/8") ||
        timeSignature == QLatin1String("12/8"))
        return {3, 6, 12};
    if (timeSignature == QLatin1String("7/8"))
        return {1, 2, 4};
    // Any other metre, including unsupported ones, gets these choices; callers read the last entry
    // as the finest grid.
    return {2, 3, 4, 6, 8};
}

std::optional<QString> grooveNameFault(const QString& name) {
    // Checks run in order and the first fault is returned; for example, " a" passes the empty
    // check and then fails the space check.
    if (name.trimmed().isEmpty())
        return QStringLiteral("A groove needs a name.");
    if (name != name.trimmed())
        return QStringLiteral("A groove name cannot start or end with a space.");
    if (name.size() > 80)
        return QStringLiteral("A groove name has at most 80 characters.");
    if (name.startsWith(QLatin1Char('.')))
        return QStringLiteral("A groove name cannot start with a dot.");
    for (const QChar character : name) {
        // Rejects code points below 0x20 and DEL.
        if (character.unicode() < 0x20 || character == QChar(0x7f))
            return QStringLiteral("A groove name cannot hold control characters.");
        if (character == QLatin1Char('/') || character == QLatin1Char('\\') || character == QLatin1Char('='))
            return QStringLiteral("A groove name cannot hold '/', '\\' or '='.");
    }
    return std::nullopt;
}

Groove emptyGroove(const QString& name) {
    // A Groove's default shape (4/4, one bar, four steps per beat) gives each of the three rows 16
    // rest steps.
    Groove groove;
    groove.name = name;
    for (const char* code : {"hh", "sn", "bd"})
        groove.row(QString::fromLatin1(code));
    return groove;
}

} // namespace quintavo
