#pragma once

#include "ContentCompiler.h"
#include "LaneReader.h"

#include <QString>
#include <QStringList>
#include <ostream>

// Compiles the text of one .drums file, named "t.drums", as the only file
// of the genre folder given.
quintavo::CompileResult compileSnippet(const QString& text,
                                       const QString& genre = QStringLiteral("00Rock & Pop"));

// A one-pattern file around grid lines: subgenre 01Test, pattern 01Case with
// tempo, difficulty, description, the time signature and optional extra
// header lines, then "groove:" and the lines.
QString snippetWithGroove(const QString& timeSignature, const QStringList& gridLines,
                          const QStringList& extraHeader = {});

// The diagnostics of a result as "file:line: message" texts.
QStringList diagnosticTexts(const quintavo::CompileResult& result);

// Every struck note of the four limb lanes as "tick limb note velocity"
// (limb LH, LF, RF or RH), read with the independent lane reader, in tick
// order and then LH, LF, RF, RH; the left foot's bar marker is left out.
QStringList struckNotes(const std::array<QByteArray, 4>& lanes);

QString hexText(const QByteArray& bytes);

// Readable failure messages for Qt texts.
inline void PrintTo(const QString& text, std::ostream* stream) {
    *stream << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& texts, std::ostream* stream) {
    *stream << "{\n";
    for (const QString& text : texts)
        *stream << "  \"" << text.toStdString() << "\"\n";
    *stream << "}";
}
