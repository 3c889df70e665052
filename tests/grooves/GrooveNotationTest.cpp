#include "EventLoopWait.h"
#include "catalogue/DataStore.h"
#include "content/DrumsParser.h"
#include "grooves/GrooveNotation.h"
#include "grooves/GrooveText.h"
#include "notation/NotationPictureFinish.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quintavo;

namespace {

QString readText(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

struct ShippedGroove {
    Groove groove;
    QString picture; // path of the shipped notation picture
};

// The first groove of every lesson file, with the picture the notation tool
// engraved for that lesson.
QList<ShippedGroove> shippedGrooves() {
    QList<ShippedGroove> grooves;
    QDirIterator files(QStringLiteral(QUINTAVO_SOURCE_DIR "/content"), {QStringLiteral("*.drums")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString text = readText(path);
        const Result<GrooveReading> read = readGrooveDrums(path, text);
        if (!read)
            continue;
        const ParsedDrumsFile parsed = parseDrumsFile(path, text);
        for (const PatternSource& source : parsed.subGenre.patterns) {
            if (!source.groove)
                continue;
            const Pattern* shipped = DataStore::shared().patternNamed(source.identifier);
            EXPECT_NE(shipped, nullptr);
            // Rudiments and coordination exercises print the hand of every
            // stroke; a groove only the sticking it is given.
            if (shipped != nullptr && shipped->genreName != QLatin1String("Rudiments") &&
                shipped->genreName != QLatin1String("Coordination"))
                grooves.append({read->groove, QStringLiteral(QUINTAVO_SOURCE_DIR "/resources/") +
                                                  shipped->fullName() + QStringLiteral(".png")});
            break;
        }
    }
    return grooves;
}

} // namespace

// The shipped pictures carry the fingerprint of the LilyPond text they were
// engraved from: a lesson taken in as a groove gives the very same text, so
// the program engraves it as the catalogue's picture.
TEST(GrooveNotation, AGrooveOfALessonIsWrittenAsTheCatalogueWroteIt) {
    const QList<ShippedGroove> grooves = shippedGrooves();
    ASSERT_GE(grooves.size(), 30);
    for (const ShippedGroove& each : grooves) {
        const Result<QString> source = grooveLilyPondSource(each.groove);
        ASSERT_TRUE(source) << each.picture.toStdString();
        const QImage shipped(each.picture, "PNG");
        ASSERT_FALSE(shipped.isNull()) << each.picture.toStdString();
        EXPECT_EQ(sourceFingerprint(*source), pictureSourceFingerprint(shipped)) << each.picture.toStdString();
    }
}

// LilyPond for real: an edited groove is engraved in the background, the
// picture equal to what the notation tool makes of the same lanes.
TEST(GrooveNotation, EngravesInTheBackgroundAsTheNotationToolDoes) {
    if (QStandardPaths::findExecutable(QStringLiteral("lilypond")).isEmpty())
        GTEST_SKIP() << "LilyPond is not installed";
    const ShippedGroove funk = shippedGrooves().first();
    GrooveEngraver engraver(GrooveEngraver::Settings{});
    QSignalSpy pictures(&engraver, &GrooveEngraver::engraved);
    QSignalSpy failures(&engraver, &GrooveEngraver::failed);
    QSignalSpy busy(&engraver, &GrooveEngraver::busyChanged);
    // A first edit is overtaken by the next before it settles: one run.
    Groove first = funk.groove;
    first.tempo += 1;
    engraver.request(emptyGroove(QStringLiteral("Blank")));
    engraver.request(funk.groove);
    EXPECT_TRUE(engraver.isBusy());
    ASSERT_TRUE(test::waitUntil([&] { return !pictures.isEmpty() || !failures.isEmpty(); }, 120'000));
    ASSERT_TRUE(failures.isEmpty()) << failures.first().first().toString().toStdString();
    EXPECT_EQ(pictures.size(), 1);
    EXPECT_FALSE(engraver.isBusy());
    EXPECT_EQ(busy.size(), 2);
    const QImage picture = pictures.first().first().value<QImage>();
    const QImage shipped = QImage(funk.picture, "PNG").convertToFormat(picture.format());
    EXPECT_EQ(picture, shipped);
}

// One LilyPond kept running engraves edit after edit, each in a session of
// its own, exactly as the notation tool's separate runs did.
TEST(GrooveNotation, AResidentLilyPondEngravesOneGrooveAfterAnotherAsTheToolDid) {
    if (QStandardPaths::findExecutable(QStringLiteral("lilypond")).isEmpty())
        GTEST_SKIP() << "LilyPond is not installed";
    const QList<ShippedGroove> grooves = shippedGrooves();
    GrooveEngraver::Settings settings;
    settings.resident = true;
    GrooveEngraver engraver(settings);
    QSignalSpy pictures(&engraver, &GrooveEngraver::engraved);
    QSignalSpy failures(&engraver, &GrooveEngraver::failed);
    for (const qsizetype index : {qsizetype(0), grooves.size() / 2, grooves.size() - 1}) {
        const ShippedGroove& shippedGroove = grooves.at(index);
        pictures.clear();
        engraver.request(shippedGroove.groove);
        ASSERT_TRUE(test::waitUntil([&] { return !pictures.isEmpty() || !failures.isEmpty(); }, 120'000));
        ASSERT_TRUE(failures.isEmpty()) << failures.first().first().toString().toStdString();
        const QImage picture = pictures.first().first().value<QImage>();
        EXPECT_EQ(picture, QImage(shippedGroove.picture, "PNG").convertToFormat(picture.format()))
            << shippedGroove.groove.name.toStdString();
    }
}

TEST(GrooveNotation, AMissingOrHangingLilyPondIsSaidInWords) {
    QTemporaryDir folder;
    const QString hanging = folder.filePath(QStringLiteral("lilypond"));
    QFile script(hanging);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nexec cat\n"); // waits for input that never comes
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const struct {
        QString program;
        int timeLimit;
        QString message;
    } cases[] = {
        {QStringLiteral("/nonexistent/lilypond"), 20'000, GrooveEngraver::missingLilyPondMessage()},
        {hanging, 50, QStringLiteral("LilyPond took longer than 0.05 s; the notation was not engraved.")},
    };
    // A resident LilyPond that never answers is stopped the same way.
    for (const auto& each : cases) {
        for (const bool resident : {false, true}) {
            GrooveEngraver engraver(GrooveEngraver::Settings{each.program, 0, each.timeLimit, resident});
            QSignalSpy failures(&engraver, &GrooveEngraver::failed);
            engraver.request(emptyGroove(QStringLiteral("Anything")));
            ASSERT_TRUE(test::waitUntil([&] { return !failures.isEmpty(); }, 60'000)) << each.program.toStdString();
            EXPECT_EQ(failures.first().first().toString(), each.message) << "resident " << resident;
            EXPECT_FALSE(engraver.isBusy());
        }
    }
}
