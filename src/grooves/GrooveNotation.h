#pragma once

#include "Groove.h"
#include "platform/Result.h"

#include <QImage>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTimer>

#include "notation/LilyPondBatch.h"

#include <memory>
#include <optional>

namespace quintavo {

// The LilyPond text of a groove's picture: the notation tool's own text for
// a lesson of the same grid, so a groove is engraved in the catalogue's style.
Result<QString> grooveLilyPondSource(const Groove& groove);

// Engraves the latest groove it is given with LilyPond in the background:
// a request waits for the edits to settle, a newer request replaces an
// older one that has not started, and the picture of the last finished run
// stays the one to show until the next is ready. LilyPond runs as a program
// with an argument list (never through a shell), in the user's private
// temporary folder, and is stopped at a time limit.
//
// Most of a LilyPond run is LilyPond starting (its Scheme and fonts), so a
// resident engraver keeps one LilyPond running: started with a fixed Scheme
// loop (-e) that reads a file name per line from its input, engraves that
// file as a command-line run would (each file in a fresh session), and
// answers with a line of its own. A run under way then finishes before the
// newest request starts; a one-shot engraver ends it instead.
class GrooveEngraver : public QObject {
    Q_OBJECT

public:
    struct Settings {
        QString lilypond = QStringLiteral("lilypond");
        int settleMilliseconds = 250;
        int timeLimitMilliseconds = 20'000;
        // One LilyPond for every picture while the engraver lives (its
        // start is then paid once; the time limit of the first run covers it).
        bool resident = false;
    };

    explicit GrooveEngraver(Settings settings, QObject* parent = nullptr);
    ~GrooveEngraver() override;

    void request(const Groove& groove);
    bool isBusy() const { return busy; }

    static QString missingLilyPondMessage();

signals:
    void busyChanged(bool busy);
    // An 8-bit grey picture, black on white, cropped as the shipped ones.
    void engraved(const QImage& picture);
    void failed(const QString& message);

private:
    void start();
    // Writes the newest requested text where LilyPond reads it; false, with
    // the failure told, when it cannot be written.
    bool takePendingSource();
    void startResident();
    void readResident();
    void finish(int exitCode, QProcess::ExitStatus status);
    void finishPage(bool succeeded, EngravedPage page);
    void fail(const QString& message);
    void setBusy(bool value);
    void stopProcess();

    Settings settings;
    QTimer settle;
    QTimer timeLimit;
    std::unique_ptr<QProcess> process;
    QString folder;
    QString baseName;
    std::optional<QString> pending; // LilyPond text waiting for its run
    QString running;
    bool busy = false;
    // The resident LilyPond: a run is under way, what it said so far, and
    // whether it is its first (which includes LilyPond's start).
    bool residentRun = false;
    bool residentStarted = false;
    QByteArray residentOutput;
    EngravedPage residentPage;
};

} // namespace quintavo
