// Draws difficulty1.png … difficulty5.png into a folder (the program's
// resources). Usage: quintavo-difficulty-pictures OUTPUT_FOLDER
#include "DifficultyPicture.h"

#include <QDir>
#include <QGuiApplication>
#include <QSaveFile>

#include <cstdio>

namespace {

// Two device pixels per point, so each file is 80 × 32 pixels.
constexpr int retinaScale = 2;

} // namespace

int main(int argc, char** argv) {
    // Drawing needs a GUI application object, never a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: quintavo-difficulty-pictures OUTPUT_FOLDER\n");
        return 2;
    }
    // The folder is not created here; if it is missing, opening the first file fails.
    const QDir folder(arguments.at(1));
    // One file per level, difficulty1.png to difficulty5.png; the first failure stops the run and
    // leaves earlier files written.
    for (int difficulty = 1; difficulty <= quintavo::difficultyLevels; ++difficulty) {
        const QString path = folder.filePath(QStringLiteral("difficulty%1.png").arg(difficulty));
        QSaveFile file(path);
        // QSaveFile replaces the file only on commit, so a failed open, draw or save leaves any
        // older picture in place.
        if (!file.open(QIODevice::WriteOnly) || !quintavo::drawDifficultyPicture(difficulty, retinaScale).save(&file, "PNG")
            || !file.commit()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(file.errorString()));
            return 1;
        }
    }
    return 0;
}
