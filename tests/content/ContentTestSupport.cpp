/*
 * Helpers the content tests share. compileSnippet parses one file's text and wraps the sub-genre
 * it gives into a one-genre content source for compileContent. snippetWithGroove builds such a
 * text around grid lines. diagnosticTexts and struckNotes turn results into string lists that
 * tests compare with EXPECT_EQ. hexText formats raw bytes.
 */
#include "ContentTestSupport.h"

#include "content/DrumsParser.h"

#include <algorithm>

using namespace quintavo;

// The parser's diagnostics are passed on to compileContent, so a parse fault appears in the same
// result as the compile faults. The directory and genre paths only set the names that messages
// use.
CompileResult compileSnippet(const QString& text, const QString& genre) {
    const ParsedDrumsFile parsed = parseDrumsFile(QStringLiteral("t.drums"), text);
    ContentSource content;
    content.directory = QStringLiteral("content");
    content.genres.append(GenreSource{genre, QStringLiteral("content/") + genre, {parsed.subGenre}});
    return compileContent(content, parsed.diagnostics);
}

QString snippetWithGroove(const QString& timeSignature, const QStringList& gridLines,
                          const QStringList& extraHeader) {
    // The six fixed lines come before the extra header lines, so a case can add lines such as
    // "bars: 2" before "groove:".
    QStringList lines{QStringLiteral("subgenre: 01Test"),
                      QStringLiteral("pattern: 01Case"),
                      QStringLiteral("tempo: 100"),
                      QStringLiteral("difficulty: 1"),
                      QStringLiteral("time: ") + timeSignature,
                      QStringLiteral("> A case.")};
    lines.append(extraHeader);
    lines.append(QStringLiteral("groove:"));
    lines.append(gridLines);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QStringList diagnosticTexts(const CompileResult& result) {
    QStringList texts;
    for (const Diagnostic& diagnostic : result.diagnostics)
        texts.append(diagnostic.text());
    return texts;
}

// Lane index 0 to 3 is the limb, in the same order as limbNames.
QStringList struckNotes(const std::array<QByteArray, 4>& lanes) {
    static const QStringList limbNames{QStringLiteral("LH"), QStringLiteral("LF"), QStringLiteral("RF"),
                                       QStringLiteral("RH")};
    struct Struck {
        int tick;
        int limb;
        int note;
        int velocity;
    };
    QList<Struck> notes;
    for (int limb = 0; limb < 4; ++limb) {
        const LaneReading reading = readLane(lanes[static_cast<size_t>(limb)]);
        for (const LaneEvent& event : reading.events) {
            // On the left-foot lane, note 24 is the bar marker, for example "91 18 01" in the lane
            // bytes, and it does not count as a stroke.
            const bool marker = limb == 1 && event.data1 == 24;
            if (event.isNoteOn() && !marker)
                notes.append(Struck{event.tick, limb, event.data1, event.data2});
        }
    }
    // stable_sort keeps notes with the same tick and limb in the order the lane reader gave them.
    std::stable_sort(notes.begin(), notes.end(), [](const Struck& a, const Struck& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.limb < b.limb;
    });
    QStringList texts;
    for (const Struck& note : notes)
        texts.append(QStringLiteral("%1 %2 %3 %4")
                         .arg(note.tick)
                         .arg(limbNames[note.limb])
                         .arg(note.note)
                         .arg(note.velocity));
    return texts;
}

QString hexText(const QByteArray& bytes) {
    // Upper-case hex with a space between bytes, so bytes 0x81 0x70 become "81 70".
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}
