/*
 * Turns a user's groove into the same Pattern a catalogue lesson compiles to. It writes the groove
 * as .drums text, parses that text with the catalogue parser and compiles its one pattern with the
 * content compiler. Then it copies the tempo, metre, difficulty, bars, click level, the four limb
 * lanes and the crash into a Pattern filed under the user-groove genre. Any parse or compile
 * diagnostics become the failure text through messagesOf.
 */
#include "GroovePattern.h"

#include "GrooveText.h"
#include "content/DrumsParser.h"
#include "content/PatternCompiler.h"

#include <QStringList>

namespace quintavo {

QString userGrooveIdentifier(const QString& grooveName) {
    return QLatin1String(userGrooveIdentifierPrefix) + grooveName;
}

namespace {

// Keeps only the message of each diagnostic, one per line, without file or line, and drops repeats
// so that a fault reported several times is told once.
QString messagesOf(const Diagnostics& diagnostics) {
    QStringList messages;
    for (const Diagnostic& diagnostic : diagnostics)
        messages.append(diagnostic.message);
    messages.removeDuplicates();
    return messages.join(QLatin1Char('\n'));
}

} // namespace

Result<Pattern> groovePattern(const Groove& groove) {
    // A name fault ends the work here, before any text is generated or parsed.
    if (std::optional<QString> fault = grooveNameFault(groove.name))
        return Failure{*fault};
    // The compiler asks every catalogue lesson to teach something; a
    // groove may be written before its description is.
    Groove compiled = groove;
    if (compiled.description.trimmed().isEmpty())
        compiled.description = QStringLiteral("-");
    const QString file = groove.name + QStringLiteral(".drums");
    const ParsedDrumsFile parsed = parseDrumsFile(file, grooveDrumsText(compiled));
    // Anything but a clean parse into exactly one pattern fails; when the count is off but there
    // are no diagnostics, the failure text is empty.
    if (!parsed.diagnostics.isEmpty() || parsed.subGenre.patterns.size() != 1)
        return Failure{messagesOf(parsed.diagnostics)};
    Diagnostics diagnostics;
    // The genre name is given the same "00" prefix that grooveDrumsText puts before the pattern
    // name, and the context points at the parsed patterns.
    const PatternContext context{QStringLiteral("00") + QLatin1String(userGrooveGenreName), file,
                                 &parsed.subGenre.patterns};
    const std::optional<CompiledPattern> lesson =
        compilePattern(parsed.subGenre.patterns.first(), context, diagnostics);
    // A compile that yields a lesson without a groove part fails too, with the compiler's
    // collected messages.
    if (!lesson || !lesson->groove)
        return Failure{messagesOf(diagnostics)};

    Pattern pattern;
    pattern.identifier = userGrooveIdentifier(groove.name);
    pattern.genreName = QLatin1String(userGrooveGenreName);
    pattern.subGenreIdentifier = QLatin1String(grooveSubGenreIdentifier);
    // info takes the groove's own description, not the "-" used only to satisfy the compiler.
    pattern.info = groove.description;
    pattern.tempo = lesson->tempo;
    pattern.timeSignature = lesson->timeSignature;
    pattern.difficulty = lesson->difficulty;
    pattern.bars = lesson->bars;
    pattern.clickLevel = lesson->clickLevel;
    // Lanes in the catalogue's order: left hand, left foot, right foot, right hand.
    pattern.midi.leftHand = lesson->groove->limbs[0];
    pattern.midi.leftFoot = lesson->groove->limbs[1];
    pattern.midi.rightFoot = lesson->groove->limbs[2];
    pattern.midi.rightHand = lesson->groove->limbs[3];
    // The crash is two bytes, note first and velocity second, each narrowed to a char.
    pattern.midi.crash = QByteArray{1, static_cast<char>(lesson->crash.note)} +
                         QByteArray{1, static_cast<char>(lesson->crash.velocity)};
    return pattern;
}

} // namespace quintavo
