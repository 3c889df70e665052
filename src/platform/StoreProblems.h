#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

namespace quintavo {

// A problem with the user's stored data that the user must hear about.
struct StoreProblem {
    enum class Kind {
        settingsNotSaved,           // a write of the settings file failed
        unreadableSettingsSetAside, // the settings file could not be read and was kept under another name
        journalNotSaved,            // a practice session could not be written to the journal (yet)
        settingsNotAFile,           // the settings file is a FIFO, a folder or a device: not used
    };
    Kind kind;
    QString path;     // the settings or journal file, or for a file set aside the copy that was kept
    QString userText; // a short sentence for a HUD, translated in the shared "Quintavo" context
};

// Collects those problems as the stores meet them. Each is printed as a
// console line at once; the first of each kind is also kept and announced,
// so the window can show it until dismissed, even when the problem happened
// at start-up before the window existed. The program makes one and hands it
// to the stores. Main thread only.
class StoreProblems : public QObject {
    Q_OBJECT

public:
    // The program's collector; the stores report to it unless told otherwise.
    static StoreProblems& shared();

    // consoleText is printed after "❌ ".
    void report(StoreProblem::Kind kind, const QString& path, const QString& consoleText,
                const QString& userText);

    // Calls listener for every problem kept so far, in order, then for each
    // new one as it is reported, until context is destroyed.
    void listen(QObject* context, const std::function<void(const StoreProblem&)>& listener);

    QList<StoreProblem> keptProblems() const { return kept; }

signals:
    void problemReported(const quintavo::StoreProblem& problem);

private:
    QList<StoreProblem> kept;
};

} // namespace quintavo
