/*
 * Table-driven tests for the text helpers the catalogue is built on. They cover strict integer
 * reading, deriving beats and names from pattern fields, hex lane decoding, and the thread safety
 * of that decoding's shared pair memo. They also cover display formatting of time signatures,
 * durations and limbs, scalar-value identifier ordering, and the phone-or-desktop choice from
 * arguments and a stored setting. Each case pairs an input with its expected result and names the
 * input on failure.
 */
#include "catalogue/CatalogueLoader.h"
#include "catalogue/DeviceType.h"
#include "catalogue/HexLane.h"
#include "catalogue/IntegerText.h"
#include "catalogue/Limb.h"
#include "catalogue/Pattern.h"
#include "catalogue/TextFormatting.h"

#include <QThread>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace quintavo {
namespace {

// Only an optional single sign followed by ASCII digits is accepted. Values past qint64 on either
// side fail rather than wrap. Wherever parseIntegerText gives nullopt, integerFromText must give
// 0.
TEST(IntegerText, ReadsOnlySignAndDigits) {
    struct Case {
        const char16_t* text;
        std::optional<qint64> expected;
    };
    const std::vector<Case> cases{
        {u"90", 90},
        {u"+90", 90},
        {u"-7", -7},
        {u"007", 7},
        {u"9223372036854775807", 9223372036854775807LL},
        {u"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {u"9223372036854775808", std::nullopt},
        {u"-9223372036854775809", std::nullopt},
        {u"", std::nullopt},
        {u"+", std::nullopt},
        {u"-", std::nullopt},
        {u"+-1", std::nullopt},
        {u"90 ", std::nullopt},
        {u" 90", std::nullopt},
        {u"90 bpm", std::nullopt},
        {u"1e3", std::nullopt},
        {u"٣", std::nullopt}, // a digit, but not an ASCII one
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(parseIntegerText(text), c.expected) << qPrintable(text);
        EXPECT_EQ(integerFromText(text), c.expected.value_or(0)) << qPrintable(text);
    }
}

// Signatures in the table map to fixed counts: 6/8 gives 2 and 12/8 gives 4. Anything else falls
// back to four, including a known signature with a trailing space or a dash in place of the slash.
TEST(BeatsPerBar, FollowsTheTableAndDefaultsToFour) {
    const std::vector<std::pair<const char*, qint64>> cases{
        {"1/4", 1}, {"2/4", 2}, {"3/4", 3}, {"5/4", 5}, {"6/4", 6}, {"7/4", 7}, {"6/8", 2},  {"9/8", 3},
        {"2/2", 2}, {"4/4", 4}, {"12/8", 4}, {"", 4}, {"3/4 ", 4}, {"3-4", 4},
        // Seven eighths are seven beats, so the count-in and the bar marker
        // span a 7/8 bar, not four beats of it.
        {"7/8", 7}, {"7/8 ", 4},
    };
    for (const auto& [signature, beats] : cases) {
        Pattern pattern;
        pattern.timeSignature = QString::fromLatin1(signature);
        EXPECT_EQ(pattern.beatsPerBar(), beats) << signature;
    }
}

// The name is the text after a two-character prefix up to the first "=", and the secondary name is
// the text after the last "=". The full name joins the sub-genre name and the pattern name with a
// dash. For example, "01A=B=C" gives A and C. isNamed must accept both the identifier and the
// name.
TEST(PatternNames, DeriveFromIdentifiers) {
    struct Case {
        const char* identifier;
        const char* subGenreIdentifier;
        const char* name;
        std::optional<QString> secondaryName;
        const char* fullName;
    };
    const std::vector<Case> cases{
        {"05Shuffle=Slow", "02Blues", "Shuffle", QStringLiteral("Slow"), "Blues-Shuffle"},
        {"05Shuffle", "02Blues", "Shuffle", std::nullopt, "Blues-Shuffle"},
        {"01A=B=C", "00X", "A", QStringLiteral("C"), "X-A"},
        {"01Waltz 3-4", "10Jazz Waltz", "Waltz 3-4", std::nullopt, "Jazz Waltz-Waltz 3-4"},
        {"01=Only", "00X", "", QStringLiteral("Only"), "X-"},
        {"0", "0", "", std::nullopt, "-"},
    };
    for (const Case& c : cases) {
        Pattern pattern;
        pattern.identifier = QString::fromUtf8(c.identifier);
        pattern.subGenreIdentifier = QString::fromUtf8(c.subGenreIdentifier);
        EXPECT_EQ(pattern.name(), QString::fromUtf8(c.name)) << c.identifier;
        EXPECT_EQ(pattern.secondaryName(), c.secondaryName) << c.identifier;
        EXPECT_EQ(pattern.fullName(), QString::fromUtf8(c.fullName)) << c.identifier;
        EXPECT_TRUE(pattern.isNamed(pattern.identifier));
        EXPECT_TRUE(pattern.isNamed(pattern.name()));
    }
}

// Same helper as in the loader tests. Each file has its own anonymous namespace, so the two do not
// clash.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray result;
    for (int value : values)
        result.append(static_cast<char>(value));
    return result;
}

// Spaces are removed first, and the rest is read two characters at a time; a pair holding any
// non-hex character is skipped whole. Worked: "\t90 25" becomes \t9, 02 and a lone 5, so only 02
// survives and the odd last character is dropped.
TEST(HexLaneBytes, ConvertsPairsAndSkipsInvalidOnes) {
    const std::vector<std::pair<QString, QByteArray>> cases{
        {QStringLiteral("00 90 25 32 83 60 90 25 00"), bytes({0x00, 0x90, 0x25, 0x32, 0x83, 0x60, 0x90, 0x25, 0x00})},
        {QStringLiteral(" 9 0 25"), bytes({0x90, 0x25})},
        {QStringLiteral("0G 90"), bytes({0x90})},
        {QStringLiteral("ff Ff aB"), bytes({0xFF, 0xFF, 0xAB})},
        {QStringLiteral(""), QByteArray()},
        {QStringLiteral("   "), QByteArray()},
        // Only spaces are removed: a tab shifts the pairing.
        {QStringLiteral("\t90 25"), bytes({0x02})},
        {QStringLiteral("\n90 25"), bytes({0x02})},
        {QStringLiteral("é0 90"), bytes({0x90})},
        // A character outside the basic plane counts as one character.
        {QString::fromUtf8("\xF0\x9F\x8E\xB5" "0 90"), bytes({0x90})},
        {QStringLiteral("+1 90"), bytes({0x90})},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(hexLaneBytes(text), expected) << qPrintable(text);
}

// Counts code points after removing spaces, so a character outside the basic plane counts once:
// the note plus "0" makes 2.
TEST(HexLaneBytes, CountsCharactersWithoutSpaces) {
    EXPECT_EQ(laneCharacterCount(u"00 90 2"), 5);
    EXPECT_EQ(laneCharacterCount(u" "), 0);
    EXPECT_EQ(laneCharacterCount(QString::fromUtf8("\xF0\x9F\x8E\xB5" "0")), 2);
}

// The pair memo is shared by every thread; concurrent first sight of the same
// pairs must still give every thread the right bytes.
TEST(HexLaneBytes, GivesTheSameBytesOnManyThreadsAtOnce) {
    // Every byte value appears once in lower-case and once in upper-case hex. All 256 values in
    // both cases then pass through the memo while eight threads decode at once.
    QString text;
    for (int value = 0; value < 256; ++value)
        text += QString::asprintf("%02x %02X ", value, 255 - value);
    QByteArray expected;
    for (int value = 0; value < 256; ++value) {
        expected.append(static_cast<char>(value));
        expected.append(static_cast<char>(255 - value));
    }
    std::vector<QByteArray> results(8);
    std::vector<std::unique_ptr<QThread>> threads;
    for (size_t i = 0; i < results.size(); ++i)
        threads.emplace_back(QThread::create([&results, &text, i] { results[i] = hexLaneBytes(text); }));
    for (auto& thread : threads)
        thread->start();
    for (auto& thread : threads)
        thread->wait();
    for (const QByteArray& result : results)
        EXPECT_EQ(result, expected);
}

// Only listed tokens are rewritten. 2-4 is not among them, so "Funk 2-4" is left as is.
TEST(SlashTimeSignatures, ReplacesEveryKnownToken) {
    const std::vector<std::pair<const char*, const char*>> cases{
        {"Waltz 3-4", "Waltz 3/4"},
        {"Groove in 12-8", "Groove in 12/8"},
        {"7-8 and 7-8", "7/8 and 7/8"},
        {"5-4 into 6-8", "5/4 into 6/8"},
        {"Funk 2-4", "Funk 2-4"},
        {"Plain", "Plain"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(slashTimeSignatures(QString::fromLatin1(text)), QString::fromLatin1(expected)) << text;
}

// Whole hours are dropped and only minutes within the hour are shown: 3725 seconds shows as 02:05.
TEST(FormatMinutesSeconds, ShowsMinutesWithinTheHour) {
    const std::vector<std::pair<int, const char*>> cases{
        {0, "00:00"}, {5, "00:05"}, {59, "00:59"}, {60, "01:00"}, {125, "02:05"},
        {3599, "59:59"}, {3600, "00:00"}, {3600 + 125, "02:05"}, {10 * 3600 + 61, "01:01"},
    };
    for (const auto& [seconds, expected] : cases)
        EXPECT_EQ(formatMinutesSeconds(seconds), QLatin1String(expected)) << seconds;
}

// Each limb's raw value must parse back to the same limb. An unknown raw value gives nullopt.
TEST(Limb, RawValuesRoundTripAndNamesRead) {
    const std::vector<std::tuple<Limb, const char*, const char*>> cases{
        {Limb::leftHand, "leftHand", "left hand"},
        {Limb::rightHand, "rightHand", "right hand"},
        {Limb::leftFoot, "leftFoot", "left foot"},
        {Limb::rightFoot, "rightFoot", "right foot"},
    };
    for (const auto& [limb, text, name] : cases) {
        EXPECT_EQ(rawValue(limb), QLatin1String(text));
        EXPECT_EQ(limbFromRawValue(QLatin1String(text)), limb);
        EXPECT_EQ(displayName(limb), QLatin1String(name));
    }
    EXPECT_EQ(limbFromRawValue(QStringLiteral("tail")), std::nullopt);
}

TEST(IdentifierOrder, ComparesUnicodeScalarValues) {
    // Compares code points, not locale order: upper-case A sorts before a, and a prefix sorts
    // before any longer identifier it starts.
    EXPECT_TRUE(identifierLess(QStringLiteral("00Rock"), QStringLiteral("01Jazz")));
    EXPECT_TRUE(identifierLess(QStringLiteral("05A"), QStringLiteral("05a")));
    EXPECT_TRUE(identifierLess(QStringLiteral("05"), QStringLiteral("05A")));
    EXPECT_FALSE(identifierLess(QStringLiteral("05A"), QStringLiteral("05A")));
    // U+FF21 (fullwidth A) is below U+1F3B5 as a scalar, though above it in UTF-16.
    const QString fullwidth = QString(QChar(0xFF21));
    const QString musicNote = QString::fromUtf8("\xF0\x9F\x8E\xB5");
    EXPECT_TRUE(identifierLess(fullwidth, musicNote));
    EXPECT_FALSE(identifierLess(musicNote, fullwidth));
}

// A --idiom option decides when present, and any value but desktop means phone. Without the
// option, a stored idiom of phone means phone, and anything else means desktop.
TEST(DeviceType, OptionOverridesSettingWhichOverridesDesktop) {
    struct Case {
        QStringList arguments;
        const char* storedIdiom;
        bool phone;
    };
    const std::vector<Case> cases{
        {{}, "", false},
        {{QStringLiteral("quintavo")}, "phone", true},
        {{QStringLiteral("quintavo"), QStringLiteral("--idiom=phone")}, "", true},
        {{QStringLiteral("quintavo"), QStringLiteral("--idiom=desktop")}, "phone", false},
        {{QStringLiteral("quintavo"), QStringLiteral("--idiom=watch")}, "phone", true},
        {{QStringLiteral("quintavo")}, "tablet-ish", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeviceType::resolveIsPhone(c.arguments, QString::fromLatin1(c.storedIdiom)), c.phone)
            << qPrintable(c.arguments.join(QLatin1Char(' '))) << " / " << c.storedIdiom;
}

} // namespace
} // namespace quintavo
