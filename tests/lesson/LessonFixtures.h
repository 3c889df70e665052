/*
 * Builds a small lesson Pattern that is not from the catalogue: fixed MIDI lanes, tempo 90,
 * difficulty 2, a fixed sub-genre identifier and one bar unless told otherwise.
 */
#pragma once

#include "catalogue/Pattern.h"

namespace quintavo {

// A small pattern of one pass of lanes, with the bar marker on the left foot.
inline Pattern lessonPattern(const char* genreName, const char* timeSignature, qint64 bars = 1,
                             int fillCount = 0, const char* identifier = "01Groove") {
    MIDI midi;
    midi.leftHand = QByteArray::fromHex("8f00902600");
    midi.leftFoot = QByteArray::fromHex("009118018f00911800");
    midi.rightFoot = QByteArray::fromHex("8f00922400");
    midi.rightHand = QByteArray::fromHex("00c3038f00932a00");
    midi.crash = QByteArray::fromHex("3940");
    Pattern p;
    p.identifier = QString::fromLatin1(identifier);
    p.genreName = QString::fromLatin1(genreName);
    p.subGenreIdentifier = QStringLiteral("00Style");
    p.tempo = 90;
    p.timeSignature = QString::fromLatin1(timeSignature);
    p.difficulty = 2;
    p.bars = bars;
    p.midi = midi;
    // fills stays unset when fillCount is zero; otherwise it holds fillCount copies of the main
    // MIDI.
    if (fillCount > 0)
        p.fills = QList<MIDI>(fillCount, midi);
    return p;
}

} // namespace quintavo
