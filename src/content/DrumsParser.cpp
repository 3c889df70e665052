/*
 * Reads a .drums file line by line into one SubGenreSource and a list of diagnostics, and carries
 * on past each fault. Keyword lines fill the current pattern's fields or open a section. In a grid
 * section each later line becomes an instrument or stick line of the grid that currentGrid points
 * at. In a bass section lines are only split into tokens, which finishBass reads when the section
 * closes. Every keyword line and description line closes the open section first, so pointers into
 * the pattern lists are dropped before those lists can grow.
 */
#include "DrumsParser.h"

#include "BassText.h"
#include "ContentRules.h"
#include "GridText.h"
#include "Instrument.h"

#include <QRegularExpression>
#include <QStringList>
#include <optional>

namespace quintavo {

namespace {

// Keeps a bass token with its source line, so faults that finishBass finds later still name the
// right line.
struct BassToken {
    QString text;
    int line = 0;
};

// Holds the parse state for one text. Use a new one for each text, since run moves its result out.
class Parser {
public:
    Parser(const QString& file) : file(file) { parsed.subGenre.file = file; }

    // Splitting on '\n' alone leaves any '\r' for readLine to strip. The final closeSection
    // finishes a grid or bass line that runs to the end of the file.
    ParsedDrumsFile run(const QString& text) {
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (qsizetype index = 0; index < lines.size(); ++index) {
            lineNumber = static_cast<int>(index) + 1;
            readLine(lines[index]);
        }
        closeSection();
        if (!sawSubGenre)
            report(0, QStringLiteral("the file names no sub-genre; start it with 'subgenre: <identifier>'"));
        return std::move(parsed);
    }

private:
    enum class Section { none, grid, bass };

    void report(int line, const QString& message) {
        parsed.diagnostics.append(Diagnostic{file, line, message});
    }
    void report(const QString& message) { report(lineNumber, message); }

    // The last pattern, the one later keywords and description lines belong to; null before any
    // 'pattern:'.
    PatternSource* currentPattern() {
        return parsed.subGenre.patterns.isEmpty() ? nullptr : &parsed.subGenre.patterns.last();
    }

    void readLine(QString line) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        for (const QChar character : line) {
            // Tab is the only control character allowed, and the whole line is dropped after one
            // report.
            if (character.unicode() < 0x20 && character != QLatin1Char('\t')) {
                report(QStringLiteral("control character U+%1 in the line")
                           .arg(character.unicode(), 4, 16, QLatin1Char('0')));
                // Counting the dropped line keeps closeSection from also calling the grid empty.
                if (section == Section::grid)
                    ++gridLinesWritten;
                return;
            }
        }
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            return;
        if (trimmed.startsWith(QLatin1Char('>'))) {
            closeSection();
            readDescription(trimmed.mid(1).trimmed());
            return;
        }
        // '>' lines are checked first, so descriptions may hold colons. Anywhere else a colon
        // makes the line a keyword, so a grid line written as 'sn: …' is caught in readKeyword
        // instead of being read as steps.
        if (trimmed.contains(QLatin1Char(':'))) {
            closeSection();
            const qsizetype colon = trimmed.indexOf(QLatin1Char(':'));
            readKeyword(trimmed.left(colon).trimmed().toLower(), trimmed.mid(colon + 1).trimmed());
            return;
        }
        switch (section) {
        case Section::grid:
            // Counted before reading, so a grid whose only lines are faulty gets their reports but
            // not the empty-grid report.
            ++gridLinesWritten;
            readGridLine(trimmed);
            return;
        case Section::bass:
            // Only split on whitespace here; notes and '|' marks are read together when the
            // section ends.
            for (const QString& token :
                 trimmed.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                bassTokens.append(BassToken{token, lineNumber});
            return;
        case Section::none:
            report(QStringLiteral("expected 'keyword: value', a '>' description line, or a grid line after "
                                  "'groove:' or 'fill N:'"));
            return;
        }
    }

    // Lines join with a space, and an empty '>' line between them makes the join a newline: "> a",
    // ">", "> b" gives "a\nb". An empty '>' line before any text adds nothing.
    void readDescription(const QString& text) {
        PatternSource* pattern = currentPattern();
        if (pattern == nullptr) {
            report(QStringLiteral("a description line before the first 'pattern:'"));
            return;
        }
        if (text.isEmpty()) {
            paragraphBreak = !pattern->description.isEmpty();
            return;
        }
        if (!pattern->description.isEmpty())
            pattern->description += paragraphBreak ? QStringLiteral("\n") : QStringLiteral(" ");
        pattern->description += text;
        paragraphBreak = false;
    }

    void readKeyword(const QString& key, const QString& value) {
        if (key == QLatin1String("subgenre")) {
            readSubGenre(value);
            return;
        }
        // Reported only once: setting the flag stops the repeat, and it also makes a later
        // 'subgenre:' count as a second one.
        if (!sawSubGenre) {
            report(QStringLiteral("the file must start with 'subgenre: <identifier>'"));
            sawSubGenre = true;
        }
        if (key == QLatin1String("pattern")) {
            // The pattern is still added after an empty identifier, so its following lines attach
            // to it and not to the previous pattern.
            if (value.isEmpty()) {
                report(QStringLiteral("'pattern:' needs the pattern's identifier"));
            }
            PatternSource pattern;
            pattern.identifier = value;
            pattern.line = lineNumber;
            parsed.subGenre.patterns.append(pattern);
            // A new pattern starts its description with no pending paragraph break.
            paragraphBreak = false;
            return;
        }
        PatternSource* pattern = currentPattern();
        if (pattern == nullptr) {
            report(QStringLiteral("'%1:' before the first 'pattern:'").arg(key));
            return;
        }
        // Keys arrive trimmed and lowercased, so 'Tempo :' matches 'tempo'. A key that is an
        // instrument code or 'stick' gets its own hint, since it is a grid line with a stray
        // colon.
        if (key == QLatin1String("tempo"))
            readNumber(pattern->tempo, key, value);
        else if (key == QLatin1String("difficulty"))
            readNumber(pattern->difficulty, key, value);
        else if (key == QLatin1String("bars"))
            readNumber(pattern->bars, key, value);
        else if (key == QLatin1String("time"))
            readText(pattern->timeSignature, key, value);
        else if (key == QLatin1String("fills from"))
            readText(pattern->fillsFrom, key, value);
        else if (key == QLatin1String("crash"))
            readCrash(*pattern, value);
        else if (key == QLatin1String("groove"))
            startGroove(*pattern, value);
        else if (key.startsWith(QLatin1String("fill ")))
            startFill(*pattern, key, value);
        else if (key == QLatin1String("bass"))
            startBass(*pattern, value);
        else if (instrumentForCode(key.section(QLatin1Char('.'), 0, 0)) != nullptr ||
                 key == QLatin1String("stick"))
            report(QStringLiteral("'%1:' looks like a grid line; grid lines have no colon").arg(key));
        else
            report(QStringLiteral(
                       "unknown keyword '%1' (known: subgenre, pattern, tempo, time, difficulty, bars, "
                       "crash, fills from, groove, fill N, bass)")
                       .arg(key));
    }

    void readSubGenre(const QString& value) {
        if (sawSubGenre) {
            report(QStringLiteral(
                "'subgenre:' must be the first line of the file, and only once; one file holds "
                "one sub-genre"));
            return;
        }
        sawSubGenre = true;
        if (value.isEmpty())
            report(QStringLiteral("'subgenre:' needs the sub-genre's identifier"));
        parsed.subGenre.identifier = value;
        parsed.subGenre.line = lineNumber;
    }

    // Keeps the first value of a repeated header keyword and reports the repeat with the first
    // one's line.
    template <typename T> bool isFirst(const std::optional<Sourced<T>>& field, const QString& key) {
        if (!field)
            return true;
        report(QStringLiteral("'%1:' is given twice (first on line %2)").arg(key).arg(field->line));
        return false;
    }

    void readNumber(std::optional<Sourced<int>>& field, const QString& key, const QString& value) {
        if (!isFirst(field, key))
            return;
        // At most six digits and no sign, so toInt cannot overflow.
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,6}$"));
        if (!digits.match(value).hasMatch()) {
            report(QStringLiteral("'%1:' must be a whole number, not '%2'").arg(key, value));
            return;
        }
        field = Sourced<int>{value.toInt(), lineNumber};
    }

    void readText(std::optional<Sourced<QString>>& field, const QString& key, const QString& value) {
        if (!isFirst(field, key))
            return;
        if (value.isEmpty()) {
            report(QStringLiteral("'%1:' needs a value").arg(key));
            return;
        }
        field = Sourced<QString>{value, lineNumber};
    }

    void readCrash(PatternSource& pattern, const QString& value) {
        if (!isFirst(pattern.crash, QStringLiteral("crash")))
            return;
        if (value.compare(QLatin1String("off"), Qt::CaseInsensitive) == 0) {
            // 'off' keeps the usual crash note with velocity 0, the value that marks the accent as
            // switched off.
            pattern.crash = Sourced<CrashAccent>{CrashAccent{contentRules::crashNote, 0}, lineNumber};
            return;
        }
        // One to three digits each, separated by whitespace, such as '57 100'; any other form is
        // refused.
        static const QRegularExpression noteAndVelocity(QStringLiteral("^([0-9]{1,3})\\s+([0-9]{1,3})$"));
        const QRegularExpressionMatch match = noteAndVelocity.match(value);
        if (!match.hasMatch()) {
            report(QStringLiteral("'crash:' takes a note and a velocity, such as '57 100', or 'off'"));
            return;
        }
        pattern.crash = Sourced<CrashAccent>{
            CrashAccent{match.captured(1).toInt(), match.captured(2).toInt()}, lineNumber};
    }

    void startGroove(PatternSource& pattern, const QString& value) {
        // Refusing the heading leaves no section open, so each grid line below it is reported on
        // its own.
        if (!value.isEmpty()) {
            report(QStringLiteral("nothing may follow 'groove:' on its line; put the grid lines below it"));
            return;
        }
        if (pattern.groove) {
            report(
                QStringLiteral("the pattern has two grooves (first on line %1)").arg(pattern.groove->line));
            return;
        }
        // The grid starts empty and keeps the heading's line, which closeSection uses if no
        // instrument line follows.
        pattern.groove = Grid{{}, std::nullopt, lineNumber};
        startGrid(&*pattern.groove);
    }

    void startFill(PatternSource& pattern, const QString& key, const QString& value) {
        static const QRegularExpression fillNumber(QStringLiteral("^fill ([0-9]{1,3})$"));
        const QRegularExpressionMatch match = fillNumber.match(key);
        if (!match.hasMatch() || !value.isEmpty()) {
            report(QStringLiteral("write a fill's heading as 'fill 1:' alone on its line"));
            return;
        }
        const int number = match.captured(1).toInt();
        // With two fills already, only 'fill 3:' is accepted; a wrong number drops the heading.
        if (number != pattern.fills.size() + 1) {
            report(QStringLiteral("'fill %1:' where 'fill %2:' is next; number the fills 1, 2, 3 … in order")
                       .arg(number)
                       .arg(pattern.fills.size() + 1));
            return;
        }
        pattern.fills.append(Grid{{}, std::nullopt, lineNumber});
        startGrid(&pattern.fills.last());
    }

    void startBass(PatternSource& pattern, const QString& value) {
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,3}$"));
        // Only the form, one to three digits, is checked here.
        if (!digits.match(value).hasMatch()) {
            report(QStringLiteral("'bass:' takes the bass line's number of bars, 1 to 8, such as 'bass: 2'"));
            return;
        }
        if (pattern.bass) {
            report(
                QStringLiteral("the pattern has two bass lines (first on line %1)").arg(pattern.bass->line));
            return;
        }
        pattern.bass = BassLine{value.toInt(), {}, {}, lineNumber};
        bassTokens.clear();
        section = Section::bass;
    }

    void readGridLine(const QString& text) {
        // The name is everything before the first whitespace and the steps are everything after
        // it; a line with no whitespace has no steps.
        const qsizetype space = text.indexOf(QRegularExpression(QStringLiteral("\\s")));
        const QString name = space < 0 ? text : text.left(space);
        const QString steps = space < 0 ? QString() : text.mid(space + 1);
        QString code = name;
        std::optional<Hand> hand;
        if (const qsizetype dot = name.indexOf(QLatin1Char('.')); dot >= 0) {
            code = name.left(dot);
            // The suffix's case is ignored: '.r' and '.R' both mean the right hand.
            const QString suffix = name.mid(dot + 1).toUpper();
            if (suffix == QLatin1String("R")) {
                hand = Hand::right;
            } else if (suffix == QLatin1String("L")) {
                hand = Hand::left;
            } else {
                report(QStringLiteral("'%1': a limb suffix is .R or .L").arg(name));
                return;
            }
        }
        if (code == QLatin1String("stick")) {
            if (hand) {
                report(QStringLiteral("a 'stick' line takes no suffix"));
                return;
            }
            readStickingLine(steps);
            return;
        }
        const Instrument* instrument = instrumentForCode(code);
        if (instrument == nullptr) {
            report(QStringLiteral("unknown instrument '%1' (codes: %2, and stick)")
                       .arg(code, instrumentCodeList()));
            return;
        }
        // Feet have no hand, so a suffix on a foot instrument is refused.
        if (hand && instrument->isFootInstrument()) {
            report(QStringLiteral("'%1' is played by a foot and takes no .R/.L suffix").arg(code));
            return;
        }
        std::variant<GridSteps, QString> read = readGridSteps(steps);
        if (const QString* fault = std::get_if<QString>(&read)) {
            // The fault from readGridSteps is prefixed with the name as written, suffix included.
            report(QStringLiteral("%1 line: %2").arg(name, *fault));
            return;
        }
        GridSteps& gridSteps = std::get<GridSteps>(read);
        // Stored under the code without its suffix, with the hand kept apart.
        currentGrid->lines.append(GridLine{code, hand, gridSteps.stepCount, gridSteps.strokes, lineNumber});
    }

    void readStickingLine(const QString& steps) {
        // currentGrid is set whenever section is grid, and this is reached only from there.
        if (currentGrid->sticking) {
            report(QStringLiteral("a grid has one 'stick' line (the first is on line %1)")
                       .arg(currentGrid->sticking->line));
            return;
        }
        std::variant<Sticking, QString> read = readSticking(steps);
        if (const QString* fault = std::get_if<QString>(&read)) {
            report(QStringLiteral("stick line: %1").arg(*fault));
            return;
        }
        Sticking sticking = std::get<Sticking>(read);
        sticking.line = lineNumber;
        // The line is set here, since readSticking sees only the steps.
        currentGrid->sticking = sticking;
    }

    // grid points into the current pattern's groove or fill list. It stays valid because every
    // keyword closes the section before anything is appended to those lists.
    void startGrid(Grid* grid) {
        currentGrid = grid;
        gridLinesWritten = 0;
        section = Section::grid;
    }

    // Runs on every keyword, on every description line and at the end of the file. An empty grid
    // is reported at its heading's line.
    void closeSection() {
        if (section == Section::bass)
            finishBass();
        if (section == Section::grid && gridLinesWritten == 0)
            report(currentGrid->line, QStringLiteral("the grid has no instrument lines"));
        section = Section::none;
        currentGrid = nullptr;
    }

    // Bars are only known once the whole bass line is read, since '|' marks
    // may sit anywhere, also at the ends of lines.
    void finishBass() {
        // section is bass only after startBass succeeded on the last pattern, and a new 'pattern:'
        // closes the section first, so bass is set here.
        BassLine& bass = *currentPattern()->bass;
        // Ticks of each stretch between '|' marks; each '|' opens a new stretch.
        QList<int> stretches{0};
        bool sawBarMark = false;
        for (const BassToken& token : bassTokens) {
            const QStringList pieces = token.text.split(QLatin1Char('|'));
            for (qsizetype piece = 0; piece < pieces.size(); ++piece) {
                if (piece > 0) {
                    sawBarMark = true;
                    stretches.append(0);
                }
                if (pieces[piece].isEmpty())
                    continue;
                std::variant<BassNote, QString> note = readBassNote(pieces[piece]);
                // A faulty note is reported at its token's line and adds no ticks to its stretch.
                if (const QString* fault = std::get_if<QString>(&note)) {
                    report(token.line, *fault);
                    continue;
                }
                bass.notes.append(std::get<BassNote>(note));
                stretches.last() += std::get<BassNote>(note).ticks;
            }
        }
        if (sawBarMark) {
            // Empty stretches from leading, doubled or trailing '|' marks are dropped: "E1/4 E1/4
            // | A1/2|" builds [960, 960, 0] and keeps [960, 960].
            stretches.removeAll(0);
            bass.barTicks = stretches;
        }
        // Only a line with no tokens at all is called empty; a line whose tokens were all faulty
        // already has their reports.
        if (bass.notes.isEmpty() && bassTokens.isEmpty())
            report(bass.line, QStringLiteral("the bass line has no notes"));
        bassTokens.clear();
    }

    QString file;
    ParsedDrumsFile parsed;
    // The line being read, counted from 1; report without a line uses it.
    int lineNumber = 0;
    bool sawSubGenre = false;
    // Set by an empty '>' line after text, so the next text line joins with a newline.
    bool paragraphBreak = false;
    Section section = Section::none;
    // The grid being filled; null outside a grid section.
    Grid* currentGrid = nullptr;
    // Lines seen in the current grid, good or faulty.
    int gridLinesWritten = 0;
    // Tokens of the open bass line, read when the section closes.
    QList<BassToken> bassTokens;
};

} // namespace

// A fresh Parser for each call, so no state carries over between files.
ParsedDrumsFile parseDrumsFile(const QString& file, const QString& text) {
    return Parser(file).run(text);
}

} // namespace quintavo
