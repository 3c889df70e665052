// Every pattern of the shipped catalogue, rendered offline through the shipped
// sound font at its own tempo with every limb, the metronome and the bass line
// on, in the lesson's form and in the fills player's form for each fill (the
// bar after a fill carries the crash accent): none may come near clipping.
#include "CatalogueLevels.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace quintavo {
namespace {

// -1 dB full scale: the headroom a mix keeps so that no converter or
// resampler after us turns a peak into a clipped run of samples.
constexpr double loudestAllowedDecibels = -1.0;

TEST(CatalogueLevels, NoPatternPeaksAboveMinusOneDecibelFullScale) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QStringList errors;
    const std::vector<PatternLevel> levels = measureCatalogueLevels(folder.path(), {}, &errors);
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(QLatin1Char('\n')));
    // Every groove and exercise of the catalogue, most with fills.
    EXPECT_GE(levels.size(), 300u);
    for (const PatternLevel& level : levels) {
        EXPECT_LE(level.peakDecibels(), loudestAllowedDecibels)
            << qPrintable(level.pattern->identifier) << (level.fill == 0 ? " (lesson)" : " with fill ")
            << level.fill;
    }
}

// The reader behind the survey: a float WAV's peak, and clear refusals.
TEST(CatalogueLevels, PeakOfFloatWavReadsFloatSamplesOnly) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto wav = [](quint16 format, quint16 bits, const QByteArray& data) {
        QByteArray fmt;
        const auto le16 = [](QByteArray& out, quint16 v) { out.append(char(v & 0xFF)).append(char(v >> 8)); };
        const auto le32 = [&](QByteArray& out, quint32 v) {
            le16(out, quint16(v & 0xFFFF));
            le16(out, quint16(v >> 16));
        };
        le16(fmt, format);
        le16(fmt, 1);
        le32(fmt, 44100);
        le32(fmt, 44100u * bits / 8);
        le16(fmt, quint16(bits / 8));
        le16(fmt, bits);
        QByteArray body = QByteArray("WAVEfmt ");
        le32(body, quint32(fmt.size()));
        body += fmt + QByteArray("data");
        le32(body, quint32(data.size()));
        body += data;
        QByteArray file("RIFF");
        le32(file, quint32(body.size()));
        return file + body;
    };
    const auto floats = [](std::initializer_list<float> values) {
        QByteArray bytes;
        for (const float value : values)
            bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
        return bytes;
    };
    struct Case {
        const char* name;
        QByteArray file;
        std::optional<float> peak;
    };
    const std::vector<Case> cases{
        {"negative peak over one", wav(3, 32, floats({0.25F, -1.5F, 0.5F, 0.0F})), 1.5F},
        {"silence", wav(3, 32, floats({0.0F, 0.0F})), 0.0F},
        {"16-bit integers", wav(1, 16, QByteArray(4, '\0')), std::nullopt},
        {"not a WAV file", QByteArray("MThd\0\0\0\6", 8), std::nullopt},
    };
    for (const Case& c : cases) {
        const QString path = folder.filePath(QString::fromLatin1(c.name) + QStringLiteral(".wav"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.file);
        file.close();
        QString error;
        EXPECT_EQ(peakOfFloatWav(path, &error), c.peak) << c.name;
        EXPECT_EQ(error.isEmpty(), c.peak.has_value()) << c.name << ": " << qPrintable(error);
    }
}

} // namespace
} // namespace quintavo
