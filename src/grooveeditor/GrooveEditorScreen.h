#pragma once

#include "GrooveLoopPlayback.h"

#include "grooves/Groove.h"
#include "grooves/GrooveNotation.h"
#include "grooves/GrooveStore.h"
#include "platform/widgets/Screen.h"

#include <QFileSystemWatcher>
#include <QImage>
#include <QTimer>

#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;

namespace quintavo {

class EventLoopClock;
class GrooveGridView;
class MessageBar;
struct PracticeServices;

// What an editor works with: the user's grooves, the practice services
// whose engine plays (none: no sound, as in tests of the grid alone), and
// how LilyPond is run.
struct GrooveEditorServices {
    const GrooveStore* store = nullptr;
    const PracticeServices* practice = nullptr;
    GrooveEngraver::Settings engraving;
};

// The groove editor: the lesson's fields (name, tempo, metre, grid, bars,
// difficulty, description), the step grid, Play (the groove in a loop,
// edits heard at the next pass) and the notation engraved beside it in the
// background.
//
// Saving: every change is written through the store half a second after the
// last one (and at once when the screen goes or the window closes), so
// there is no Save to forget and nothing is lost on close. Another window
// writing the same file is noticed through a file watcher: the screen says
// so and offers to take that version or keep its own; the store's writes
// are whole-file renames, so the last writer wins and nothing is half
// written.
class GrooveEditorScreen : public Screen {
    Q_OBJECT

public:
    GrooveEditorScreen(const GrooveEditorServices& services, const QString& grooveName, QWidget* parent = nullptr);
    ~GrooveEditorScreen() override;

    const Groove& groove() const { return edited; }
    GrooveGridView* gridView() const { return grid; }
    GrooveLoopPlayback* playback() const { return loop.get(); }
    GrooveEngraver& engraver() { return *notation; }

    // Writes pending changes now; false when the store refused them (the
    // reason is on the screen).
    bool saveNow();
    bool hasUnsavedChanges() const { return unsaved; }
    // What the screen tells about saving, the notation and other windows.
    QString statusText() const;
    QStringList notices() const;
    // Another window's version of the file replaces the one edited here.
    void takeStoredVersion();

    // The groove's file text, as .drums export and the share string carry it.
    QString shareString() const;

signals:
    // The user asked to practise the groove on the lesson screen.
    void practiseRequested(const QString& grooveName);
    // The groove was renamed here (old, new).
    void renamed(const QString& from, const QString& to);
    void saved(const QString& grooveName);

protected:
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildFields();
    void showFields();
    void editedByGrid();
    void fieldsChanged();
    void shapeChanged();
    void nameEdited();
    void changed();
    void watch();
    void fileChangedElsewhere();
    void showPicture();
    void exportFile();
    void fillGridChoices();

    GrooveEditorServices services;
    Groove edited;
    QString storedText; // the file's text as this screen last wrote or read it
    bool unsaved = false;
    // The screen's own clock when the program gives none, as the lesson screen keeps.
    std::unique_ptr<EventLoopClock> ownClock;
    std::unique_ptr<GrooveLoopPlayback> loop;
    std::unique_ptr<GrooveEngraver> notation;
    QImage engravedPicture;
    QTimer autosave;
    QFileSystemWatcher watcher;

    MessageBar* messages = nullptr;
    QLineEdit* nameField = nullptr;
    QSpinBox* tempoField = nullptr;
    QComboBox* metreChoice = nullptr;
    QComboBox* gridChoice = nullptr;
    QComboBox* barsChoice = nullptr;
    QSpinBox* difficultyField = nullptr;
    QPlainTextEdit* descriptionField = nullptr;
    QPushButton* playButton = nullptr;
    QLabel* status = nullptr;
    GrooveGridView* grid = nullptr;
    QScrollArea* gridScroller = nullptr;
    QLabel* picture = nullptr;
    QLabel* pictureNote = nullptr;
    bool showingFields = false;
};

// The name of a grid choice as a drummer says it: "16ths", "8th triplets" …
QString gridChoiceName(const QString& timeSignature, int stepsPerBeat);
// Every time signature the catalogue has.
QStringList grooveTimeSignatures();

} // namespace quintavo
