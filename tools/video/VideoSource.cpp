/*
 * Turns the text of a .video source into a VideoSource, and reads every such source in a folder.
 * parseVideoSource walks the lines once: keyword lines set fields, and a "rhythm:" line switches
 * to reading grid lines until the next keyword. After the last line it checks what must be present
 * and how captions and poses fit the bar count. Parser gathers every problem instead of stopping
 * at the first, so one run reports them all, and any problem makes the parse give no source.
 * readVideoSources feeds each file to parseVideoSource and keeps only the sources that parsed.
 */
#include "VideoSource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <array>
#include <utility>

namespace quintavo {

namespace {

// Scene names accepted after "scene:", matched exactly and case-sensitively by sceneFromName; the
// array size must equal the number of entries.
constexpr std::array<std::pair<const char*, VideoScene>, 8> sceneNames{{
    {"strokes", VideoScene::strokes},
    {"grip", VideoScene::grip},
    {"moeller", VideoScene::moeller},
    {"bass-pedal", VideoScene::bassPedal},
    {"hi-hat-pedal", VideoScene::hiHatPedal},
    {"brushes", VideoScene::brushes},
    {"kit", VideoScene::kit},
    {"metronome", VideoScene::metronome},
}};

// Positions a scene can be told to take per bar; the others take none.
QStringList posesOf(VideoScene scene) {
    // Grip and bass-pedal are the only scenes with poses, and the empty list for the rest is what
    // makes parseVideoSource reject a "poses:" line for them.
    switch (scene) {
    case VideoScene::grip:
        return {QStringLiteral("german"), QStringLiteral("american"), QStringLiteral("french"),
                QStringLiteral("traditional")};
    case VideoScene::bassPedal:
        return {QStringLiteral("heel-down"), QStringLiteral("heel-up")};
    default:
        return {};
    }
}

// Holds the file name for diagnostics and a failed flag. fault sets the flag even when no
// diagnostics list was given, so a null list still makes the parse fail.
class Parser {
public:
    Parser(const QString& file, Diagnostics* diagnostics) : file(file), diagnostics(diagnostics) {}

    void fault(int line, const QString& message) {
        failed = true;
        if (diagnostics)
            diagnostics->append(Diagnostic{file, line, message});
    }

    // Accepts only a base-10 int within minimum..maximum inclusive. For example, tempo "320"
    // against 30..300, or "12a", is reported and gives nullopt, and the caller substitutes its own
    // fallback.
    std::optional<int> wholeNumber(int line, const QString& value, int minimum, int maximum, const char* what) {
        bool ok = false;
        const int number = value.toInt(&ok);
        if (!ok || number < minimum || number > maximum) {
            fault(line, QStringLiteral("%1 must be a whole number from %2 to %3, not \"%4\"")
                            .arg(QLatin1String(what))
                            .arg(minimum)
                            .arg(maximum)
                            .arg(value));
            return std::nullopt;
        }
        return number;
    }

    bool failed = false;

private:
    QString file;
    Diagnostics* diagnostics;
};

// With bar lines in a line, every stretch between two of them must hold the
// same number of steps: a bar written short would otherwise silently stretch
// every step of the line.
bool hasEvenStretches(const QString& text) {
    // Example: "|R L R L|R L R|" splits into "", "R L R L", "R L R" and "". The empty ends are
    // dropped, then 4 steps against 3 gives false. A line with no bar lines is one stretch and
    // always passes.
    QStringList stretches = text.split(QLatin1Char('|'));
    if (!stretches.isEmpty() && stretches.first().trimmed().isEmpty())
        stretches.removeFirst();
    if (!stretches.isEmpty() && stretches.last().trimmed().isEmpty())
        stretches.removeLast();
    qsizetype expected = -1;
    for (const QString& stretch : std::as_const(stretches)) {
        // Only spaces and tabs are left out of the count here, while every other character counts
        // as a step.
        const qsizetype steps = stretch.size() - stretch.count(QLatin1Char(' ')) - stretch.count(QLatin1Char('\t'));
        if (expected >= 0 && steps != expected)
            return false;
        expected = steps;
    }
    return true;
}

// Drops every whitespace character and bar line, so "x- x- | x- x-" becomes "x-x-x-x-".
QString stepsOf(const QString& text) {
    QString steps;
    for (const QChar c : text)
        if (!c.isSpace() && c != QLatin1Char('|'))
            steps.append(c);
    return steps;
}

} // namespace

// For example, "Basics-Grip" gives "Basics-Grip-left" for the left-handed variant and
// "Basics-Grips" at half speed.
QString variantResourceName(const QString& baseName, VideoVariant variant) {
    switch (variant) {
    case VideoVariant::leftHanded:
        return baseName + QStringLiteral("-left");
    case VideoVariant::halfSpeed:
        return baseName + QStringLiteral("s");
    case VideoVariant::normal:
        break;
    }
    return baseName;
}

// Linear search over the table; "Bass-Pedal" finds nothing because the match is case-sensitive.
std::optional<VideoScene> sceneFromName(QStringView name) {
    for (const auto& [text, scene] : sceneNames)
        if (name == QLatin1String(text))
            return scene;
    return std::nullopt;
}

// "variants: left slow" gives normal, leftHanded, halfSpeed, always in that order whatever order
// the words were written in.
QList<VideoVariant> VideoSource::variants() const {
    QList<VideoVariant> list{VideoVariant::normal};
    if (hasLeftVariant)
        list.append(VideoVariant::leftHanded);
    if (hasSlowVariant)
        list.append(VideoVariant::halfSpeed);
    return list;
}

// Keeps the last caption whose 1-based bar, less one, is at or before the 0-based bar. With
// captions at bars 1 and 3, bar 1 gives the first and bar 2 the second. The parser's bar-order
// check makes the last match the latest caption.
QString VideoSource::captionAtBar(int bar) const {
    QString text;
    for (const VideoCaption& caption : captions)
        if (caption.bar - 1 <= bar)
            text = caption.text;
    return text;
}

std::optional<VideoSource> parseVideoSource(const QString& file, const QByteArray& text, Diagnostics* diagnostics) {
    Parser parser(file, diagnostics);
    VideoSource source;
    source.file = file;
    // completeBaseName strips only the last suffix, so "Basics-Grip.video" gives "Basics-Grip".
    // The raw bytes are kept unchanged for the stamp.
    source.name = QFileInfo(file).completeBaseName();
    source.text = text;
    // 0 means the keyword never appeared. The scene needs its own marker because source.scene
    // already has a default value.
    int sceneLine = 0;
    int posesLine = 0;
    bool inRhythm = false;
    // Runs parallel to source.captions, one entry per appended caption, so the end checks can
    // point at the right line.
    QList<int> captionLines;
    // A lowercase keyword, an optional space and bar number, then a colon: "caption 3: Accent"
    // gives ("caption", "3", "Accent"). A grid line such as "sn.R x-x-" fails to match at the dot
    // and is read as rhythm instead.
    static const QRegularExpression keyValue(QStringLiteral("^([a-z]+)(?: ([0-9]+))?:\\s*(.*)$"));
    static const QRegularExpression timeSignature(QStringLiteral("^([0-9]+)/4$"));

    // Line numbers are 1-based. trimmed() also removes the carriage return of CRLF endings.
    const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    for (int index = 0; index < lines.size(); ++index) {
        const int line = index + 1;
        const QString trimmed = lines.at(index).trimmed();
        // Blank and "#" lines are skipped without ending a rhythm block.
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        const QRegularExpressionMatch match = keyValue.match(trimmed);
        if (!match.hasMatch()) {
            // Outside a rhythm block, any line that isn't "keyword: value" is reported and
            // skipped.
            if (!inRhythm) {
                parser.fault(line, QStringLiteral("expected \"keyword: value\", found \"%1\"").arg(trimmed));
                continue;
            }
            // The first space separates the instrument code from its steps. A lone "sn.R" has no
            // steps and is reported.
            const qsizetype space = trimmed.indexOf(QLatin1Char(' '));
            if (space < 0) {
                parser.fault(line, QStringLiteral("a rhythm line needs an instrument code and its steps"));
                continue;
            }
            QString code = trimmed.left(space);
            const QString steps = stepsOf(trimmed.mid(space + 1));
            if (!hasEvenStretches(trimmed.mid(space + 1)))
                parser.fault(line, QStringLiteral("the stretches between bar lines hold different numbers of steps"));
            // A second "stick" line is reported, yet its steps still replace the first.
            if (code == QLatin1String("stick")) {
                if (!source.sticking.isEmpty())
                    parser.fault(line, QStringLiteral("a second \"stick\" line"));
                source.sticking = steps;
                source.stickingLine = line;
                continue;
            }
            VideoVoice voice;
            voice.line = line;
            voice.steps = steps;
            // "sn.R" gives the right hand and code "sn". Without a suffix the limb stays empty.
            if (code.endsWith(QLatin1String(".R")) || code.endsWith(QLatin1String(".L"))) {
                voice.limb = code.endsWith(QLatin1Char('R')) ? Limb::rightHand : Limb::leftHand;
                code.chop(2);
            }
            voice.code = code;
            source.voices.append(voice);
            continue;
        }
        const QString key = match.captured(1);
        const QString number = match.captured(2);
        const QString value = match.captured(3).trimmed();
        // A number before the colon is allowed only on captions, so "title 2: x" is reported.
        if (!number.isEmpty() && key != QLatin1String("caption")) {
            parser.fault(line, QStringLiteral("only \"caption\" takes a bar number"));
            continue;
        }
        // The value after "rhythm:" is ignored. Only the lines that follow carry the grid.
        if (key == QLatin1String("rhythm")) {
            inRhythm = true;
            continue;
        }
        // Any other keyword closes the block, so grid lines after it are reported as stray text.
        inRhythm = false;
        if (key == QLatin1String("title")) {
            source.title = value;
        } else if (key == QLatin1String("scene")) {
            // Recorded even when the name is unknown, so only "unknown scene" is reported for that
            // line and not "no scene" as well.
            sceneLine = line;
            if (const auto scene = sceneFromName(value))
                source.scene = *scene;
            else
                parser.fault(line, QStringLiteral("unknown scene \"%1\"").arg(value));
        } else if (key == QLatin1String("tempo")) {
            // A rejected tempo stays 0, so the end check reports "no tempo" too.
            source.tempo = parser.wholeNumber(line, value, 30, 300, "tempo").value_or(0);
        } else if (key == QLatin1String("time")) {
            // The fallbacks 4 and 1 here only keep the later checks working: the rejected value
            // has already marked the parse failed.
            const QRegularExpressionMatch time = timeSignature.match(value);
            if (time.hasMatch())
                source.beatsPerBar = parser.wholeNumber(line, time.captured(1), 1, 12, "beats per bar").value_or(4);
            else
                parser.fault(line, QStringLiteral("time must be beats over 4 (\"3/4\", \"4/4\"), not \"%1\"").arg(value));
        } else if (key == QLatin1String("bars")) {
            source.bars = parser.wholeNumber(line, value, 1, 16, "bars").value_or(1);
        } else if (key == QLatin1String("variants")) {
            // "none" is accepted and ignored, and repeating a word changes nothing.
            for (const QString& word : value.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                if (word == QLatin1String("left"))
                    source.hasLeftVariant = true;
                else if (word == QLatin1String("slow"))
                    source.hasSlowVariant = true;
                else if (word != QLatin1String("none"))
                    parser.fault(line, QStringLiteral("unknown variant \"%1\" (left, slow or none)").arg(word));
            }
        } else if (key == QLatin1String("poses")) {
            posesLine = line;
            // Poses are checked only after all lines are read, because scene and bars may come
            // later in the file.
            source.poses = value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        } else if (key == QLatin1String("caption")) {
            // A caption without a number belongs to bar 1. A rejected bar appends nothing to
            // either list, keeping captions and captionLines aligned.
            if (const auto bar = parser.wholeNumber(line, number.isEmpty() ? QStringLiteral("1") : number, 1, 16,
                                                    "a caption's bar")) {
                source.captions.append(VideoCaption{*bar, value});
                captionLines.append(line);
            }
        } else {
            parser.fault(line, QStringLiteral("unknown keyword \"%1\"").arg(key));
        }
    }

    if (source.title.isEmpty())
        parser.fault(0, QStringLiteral("no title"));
    if (sceneLine == 0)
        parser.fault(0, QStringLiteral("no scene"));
    if (source.tempo == 0)
        parser.fault(0, QStringLiteral("no tempo"));
    if (source.voices.isEmpty())
        parser.fault(0, QStringLiteral("no rhythm"));
    // A bar past the loop is reported, and bars must strictly increase: two "caption 2" lines are
    // reported.
    for (qsizetype index = 0; index < source.captions.size(); ++index) {
        if (source.captions.at(index).bar > source.bars)
            parser.fault(captionLines.at(index), QStringLiteral("caption for bar %1 of a %2-bar loop")
                                                     .arg(source.captions.at(index).bar)
                                                     .arg(source.bars));
        if (index > 0 && source.captions.at(index).bar <= source.captions.at(index - 1).bar)
            parser.fault(captionLines.at(index), QStringLiteral("captions must go in bar order"));
    }
    const QStringList allowedPoses = posesOf(source.scene);
    if (!source.poses.isEmpty() || !allowedPoses.isEmpty()) {
        if (allowedPoses.isEmpty()) {
            parser.fault(posesLine, QStringLiteral("this scene takes no poses"));
        } else if (source.poses.size() != source.bars) {
            parser.fault(posesLine, QStringLiteral("poses: one per bar (%1), found %2")
                                        .arg(source.bars)
                                        .arg(source.poses.size()));
        } else {
            for (const QString& pose : std::as_const(source.poses))
                if (!allowedPoses.contains(pose))
                    parser.fault(posesLine, QStringLiteral("unknown pose \"%1\" (%2)")
                                                .arg(pose, allowedPoses.join(QLatin1String(", "))));
        }
    }
    // Any problem gives no source, even when every field was filled.
    if (parser.failed)
        return std::nullopt;
    return source;
}

QList<VideoSource> readVideoSources(const QString& folder, Diagnostics* diagnostics) {
    QList<VideoSource> sources;
    const QDir directory(folder);
    // A missing folder gives one line-0 diagnostic and an empty list.
    if (!directory.exists()) {
        if (diagnostics)
            diagnostics->append(Diagnostic{folder, 0, QStringLiteral("no such folder")});
        return sources;
    }
    // Only regular files ending in .video are read, and subfolders are not searched.
    const QStringList names = directory.entryList({QStringLiteral("*.video")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        const QString path = directory.filePath(name);
        QFile file(path);
        // An unreadable file is reported with Qt's error text and skipped, and the remaining files
        // are still read.
        if (!file.open(QIODevice::ReadOnly)) {
            if (diagnostics)
                diagnostics->append(Diagnostic{path, 0, file.errorString()});
            continue;
        }
        // A source that fails to parse has already added its own diagnostics and is simply left
        // out.
        if (auto source = parseVideoSource(path, file.readAll(), diagnostics))
            sources.append(std::move(*source));
    }
    return sources;
}

} // namespace quintavo
