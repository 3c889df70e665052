#pragma once

#include "Groove.h"
#include "platform/Result.h"

#include <QImage>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

namespace quintavo {

// The LilyPond text of a groove's picture: the notation tool's own text for
// a lesson of the same grid, so a groove is engraved in the catalogue's style.
Result<QString> grooveLilyPondSource(const Groove& groove);

// Engraves the latest groove it is given with LilyPond in the background:
// a request waits for the edits to settle, a newer request ends the run of
// an older one, and the picture of the last finished run stays the one to
// show until the next is ready. LilyPond runs as a program with an argument
// list (never through a shell), in the user's private temporary folder,
// and is stopped at a time limit.
class GrooveEngraver : public QObject {
    Q_OBJECT

public:
    struct Settings {
        QString lilypond = QStringLiteral("lilypond");
        int settleMilliseconds = 250;
        int timeLimitMilliseconds = 20'000;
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
    void finish(int exitCode, QProcess::ExitStatus status);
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
};

} // namespace quintavo
