// Builds the program's sound font from FluidR3_GM and our own sounds:
//   quintavo-soundfont-builder /usr/share/sounds/sf2/FluidR3_GM.sf2 resources/quintavo.sf2 content/sounds
// The output depends only on the source files, and is written atomically:
// on any error the previous output stays as it was.
#include "MappedSoundFont.h"
#include "QuintavoSoundFontRecipe.h"
#include "SoundFontBuilder.h"
#include "SoundFontWriter.h"
#include "WaveSample.h"
#include "platform/Console.h"

#include <QDir>
#include <QSaveFile>
#include <cstdio>

// Exits with 2 on wrong usage, with 1 on any read, build, serialize or write error, and with 0 on
// success. Each error message names the file it concerns.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: quintavo-soundfont-builder SOURCE.sf2 OUTPUT.sf2 SOUNDS_DIR\n");
        return 2;
    }
    const QString sourcePath = QFile::decodeName(argv[1]);
    const QString outputPath = QFile::decodeName(argv[2]);
    const QDir sounds(QFile::decodeName(argv[3]));

    quintavo::SoundFontRecipe recipe = quintavo::quintavoSoundFontRecipe();
    // Own sounds are loaded before the source font is opened, so a bad WAV stops the build with
    // its path and nothing is written.
    for (quintavo::OwnSample& own : recipe.ownSamples) {
        const QString path = sounds.filePath(QString::fromStdString(own.file));
        try {
            const quintavo::WaveSample wave = quintavo::readWaveSample(path);
            own.points = wave.points;
            own.sampleRate = wave.sampleRate;
        } catch (const quintavo::SoundFontError& error) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(path), error.what());
            return 1;
        }
    }

    quintavo::SoundFont built;
    QByteArray bytes;
    try {
        // Errors from opening the source font and from building are both reported against the
        // source path.
        const quintavo::MappedSoundFont source(sourcePath);
        built = quintavo::buildSoundFont(source.font(), recipe);
    } catch (const quintavo::SoundFontError& error) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.what());
        return 1;
    }
    try {
        // Serialization errors concern the output, such as names or tables that do not fit the
        // format.
        bytes = quintavo::serializeSoundFont(built);
    } catch (const quintavo::SoundFontError& error) {
        std::fprintf(stderr, "%s: %s\n", argv[2], error.what());
        return 1;
    }

    QSaveFile output(outputPath);
    // A short write also counts as failure and skips commit, so QSaveFile discards its temporary
    // file.
    if (!output.open(QIODevice::WriteOnly) || output.write(bytes) != bytes.size() || !output.commit()) {
        std::fprintf(stderr, "%s: %s\n", argv[2], qPrintable(output.errorString()));
        return 1;
    }
    // On success, prints one summary line with the counts of the built font.
    quintavo::consoleLine(QStringLiteral("%1: %2 presets, %3 samples, %4 bytes")
                              .arg(outputPath)
                              .arg(built.presets.size())
                              .arg(built.samples.size())
                              .arg(bytes.size()));
    return 0;
}
