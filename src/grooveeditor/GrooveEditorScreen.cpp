/*
 * An editor screen for one stored groove: name, tempo, metre, grid, bars, difficulty and
 * description fields, a step grid, and an engraved notation picture. Every edit, from a field or
 * from the grid, runs through changed(), which marks the groove unsaved, restarts the autosave
 * timer, hands the groove to the loop player and asks for a new picture. saveNow writes through
 * the store and remembers the written text, so the file watcher can tell this screen's own writes
 * from changes made in another window. For those it offers to keep the screen's version or take
 * the stored one. While the widgets are being filled from the groove, showingFields makes their
 * change handlers return early.
 */
#include "GrooveEditorScreen.h"

#include "GrooveGridView.h"

#include "content/ContentRules.h"
#include "grooves/GroovePattern.h"
#include "grooves/GrooveShareString.h"
#include "grooves/GrooveText.h"
#include "practice/LessonClock.h"
#include "practice/PatternFile.h"
#include "practice/PracticeServices.h"
#include "platform/widgets/Appearance.h"
#include "platform/widgets/MessageBar.h"
#include "platform/widgets/NotationImages.h"
#include "platform/widgets/WheelGuard.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

namespace quintavo {

namespace {

// The timer is single-shot and restarted by every change, so a burst of edits is saved once, 500
// ms after the last one.
constexpr int autosaveMilliseconds = 500;

} // namespace

// Empty pieces from doubled spaces are dropped.
QStringList grooveTimeSignatures() {
    return supportedTimeSignatureList().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Example: "4/4" with 4 steps gives 16, "16ths"; "2/2" with 4 gives 8, "8ths". A "/8" metre other
// than 7/8 counts dotted-quarter beats, so "6/8" with 3 steps gives 8 * 3 / 3 = 8, "8ths". "7/8"
// with 2 steps gives 16.
QString gridChoiceName(const QString& timeSignature, int stepsPerBeat) {
    // Steps per whole note, from the beat the metre counts.
    int perWhole = 4 * stepsPerBeat;
    if (timeSignature == QLatin1String("2/2"))
        perWhole = 2 * stepsPerBeat;
    else if (timeSignature.endsWith(QLatin1String("/8")))
        perWhole = timeSignature == QLatin1String("7/8") ? 8 * stepsPerBeat : 8 * stepsPerBeat / 3;
    switch (perWhole) {
    case 4:
        return GrooveEditorScreen::tr("Quarters");
    case 8:
        return GrooveEditorScreen::tr("8ths");
    case 12:
        return GrooveEditorScreen::tr("8th triplets");
    case 16:
        return GrooveEditorScreen::tr("16ths");
    case 24:
        return GrooveEditorScreen::tr("16th triplets");
    case 32:
        return GrooveEditorScreen::tr("32nds");
    default:
        return GrooveEditorScreen::tr("%1 per bar").arg(stepsPerBeat);
    }
}

// The screen starts from an empty groove. Only when the stored text is read and parsed does it
// take the stored groove and storedText. The name is then forced back to the one the screen was
// opened with.
GrooveEditorScreen::GrooveEditorScreen(const GrooveEditorServices& given, const QString& grooveName, QWidget* parent)
    : Screen(parent), services(given),
      notation(std::make_unique<GrooveEngraver>(given.engraving)) {
    setObjectName(QStringLiteral("GrooveEditorScreen"));
    setTitle(grooveName);
    edited = emptyGroove(grooveName);
    if (const Result<QString> text = services.store->text(grooveName)) {
        if (const Result<GrooveReading> reading = readGrooveDrums(services.store->pathOf(grooveName), *text)) {
            edited = reading->groove;
            edited.name = grooveName;
            storedText = *text;
        }
    }
    // Playback exists only with an engine. Without a shared clock, an EventLoopClock is made and
    // held in ownClock for the screen's life.
    if (services.practice != nullptr && services.practice->engine != nullptr) {
        LessonClock* clock = services.practice->clock;
        if (clock == nullptr) {
            ownClock = std::make_unique<EventLoopClock>();
            clock = ownClock.get();
        }
        loop = std::make_unique<GrooveLoopPlayback>(PracticePlayer::Dependencies{
            services.practice->engine, clock, services.practice->store,
            services.practice->writeSong, nullptr, services.practice->settings});
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    messages = new MessageBar(this);
    layout->addWidget(messages);
    buildFields();

    auto* commands = new QHBoxLayout;
    playButton = new QPushButton(tr("Play"), this);
    playButton->setObjectName(QStringLiteral("PlayButton"));
    // Without a loop player, Play stays disabled, and the play lambda below does nothing.
    playButton->setEnabled(loop != nullptr);
    auto* practiseButton = new QPushButton(tr("Practise"), this);
    practiseButton->setToolTip(tr("Open the groove on the lesson screen, with the kit, marker and journal"));
    auto* exportButton = new QPushButton(tr("Export…"), this);
    auto* shareButton = new QPushButton(tr("Copy Share String"), this);
    status = new QLabel(this);
    status->setObjectName(QStringLiteral("SaveStatus"));
    commands->addWidget(playButton);
    commands->addWidget(practiseButton);
    commands->addStretch(1);
    commands->addWidget(status);
    commands->addWidget(exportButton);
    commands->addWidget(shareButton);
    layout->addLayout(commands);

    grid = new GrooveGridView(edited, this);
    gridScroller = new QScrollArea(this);
    gridScroller->setWidget(grid);
    gridScroller->setWidgetResizable(false);
    gridScroller->setFrameShape(QFrame::NoFrame);
    // The whole grid where the window has room for it; the notation below
    // takes what is left.
    gridScroller->setMinimumHeight(std::min(grid->sizeHint().height() + 4, 200));
    gridScroller->setMaximumHeight(grid->sizeHint().height() + gridScroller->horizontalScrollBar()->sizeHint().height() + 4);
    layout->addWidget(gridScroller, 3);

    picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("NotationPicture"));
    picture->setAlignment(Qt::AlignCenter);
    picture->setMinimumHeight(60);
    // Ignored size policy keeps the pixmap from driving the layout; showPicture scales the image
    // to whatever size the label is given.
    picture->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    pictureNote = new QLabel(this);
    pictureNote->setObjectName(QStringLiteral("NotationNote"));
    pictureNote->setAlignment(Qt::AlignCenter);
    pictureNote->setWordWrap(true);
    layout->addWidget(pictureNote);
    layout->addWidget(picture, 1);

    connect(grid, &GrooveGridView::edited, this, &GrooveEditorScreen::editedByGrid);
    connect(grid, &GrooveGridView::cursorMoved, this,
            [this](const QRect& cell) { gridScroller->ensureVisible(cell.center().x(), cell.center().y(), 40, 20); });
    auto play = [this] {
        if (loop)
            loop->toggle();
    };
    connect(grid, &GrooveGridView::playRequested, this, play);
    connect(playButton, &QPushButton::clicked, this, play);
    connect(practiseButton, &QPushButton::clicked, this, [this] {
        // The groove is saved first, so the lesson screen opens the current file.
        saveNow();
        emit practiseRequested(edited.name);
    });
    connect(exportButton, &QPushButton::clicked, this, &GrooveEditorScreen::exportFile);
    connect(shareButton, &QPushButton::clicked, this, [this] {
        QApplication::clipboard()->setText(shareString());
        status->setText(tr("Share string copied"));
    });
    if (loop) {
        connect(loop.get(), &GrooveLoopPlayback::playingChanged, this,
                [this](bool playing) { playButton->setText(playing ? tr("Stop") : tr("Play")); });
        connect(loop.get(), &GrooveLoopPlayback::problem, this,
                [this](const QString& text) { messages->showMessage(text); });
        // The loop player gets the tempo and the groove before anything can play.
        loop->setTempo(edited.tempo);
        loop->setGroove(edited);
    }

    // A busy change only updates the "Engraving…" note through showPicture.
    connect(notation.get(), &GrooveEngraver::busyChanged, this, [this] { showPicture(); });
    connect(notation.get(), &GrooveEngraver::engraved, this, [this](const QImage& image) {
        engravedPicture = image;
        pictureNote->clear();
        showPicture();
    });
    connect(notation.get(), &GrooveEngraver::failed, this, [this](const QString& message) {
        // The old picture stays unless LilyPond is missing altogether.
        if (message == GrooveEngraver::missingLilyPondMessage())
            engravedPicture = QImage();
        pictureNote->setText(message);
        showPicture();
    });
    connect(&Appearance::shared(), &Appearance::changed, this, [this] { showPicture(); });

    autosave.setSingleShot(true);
    autosave.setInterval(autosaveMilliseconds);
    connect(&autosave, &QTimer::timeout, this, [this] { saveNow(); });
    // Changes to the watched groove file go to fileChangedElsewhere.
    connect(&watcher, &QFileSystemWatcher::fileChanged, this, &GrooveEditorScreen::fileChangedElsewhere);
    // A groove written for the first time has no file to watch yet.
    connect(&watcher, &QFileSystemWatcher::directoryChanged, this, [this] { watch(); });
    // Nothing was read, so the groove is written at once and a file exists to watch.
    if (storedText.isEmpty())
        saveNow();
    watch();
    // The first picture is asked for once the screen is up: writing its
    // LilyPond text is no part of opening.
    QTimer::singleShot(0, notation.get(), [this] { notation->request(edited); });
    status->setText(tr("Saved"));
}

// Pending edits are written straight away instead of waiting for the autosave timer.
GrooveEditorScreen::~GrooveEditorScreen() {
    if (unsaved)
        saveNow();
}

// Needs the screen's QVBoxLayout to exist already, since the fields are appended to layout().
void GrooveEditorScreen::buildFields() {
    auto* fields = new QWidget(this);
    auto* form = new QGridLayout(fields);
    form->setContentsMargins(0, 0, 0, 0);
    nameField = new QLineEdit(fields);
    nameField->setObjectName(QStringLiteral("NameField"));
    nameField->setMaxLength(80);
    tempoField = new QSpinBox(fields);
    tempoField->setObjectName(QStringLiteral("TempoField"));
    // setValue clamps into this range when showFields displays a stored tempo.
    tempoField->setRange(30, 300);
    tempoField->setSuffix(tr(" bpm"));
    metreChoice = new QComboBox(fields);
    metreChoice->setObjectName(QStringLiteral("MetreChoice"));
    metreChoice->addItems(grooveTimeSignatures());
    gridChoice = new QComboBox(fields);
    gridChoice->setObjectName(QStringLiteral("GridChoice"));
    barsChoice = new QComboBox(fields);
    barsChoice->setObjectName(QStringLiteral("BarsChoice"));
    // The item data, 1 or 2, is what shapeChanged passes to reshape.
    barsChoice->addItem(tr("1 bar"), 1);
    barsChoice->addItem(tr("2 bars"), 2);
    difficultyField = new QSpinBox(fields);
    difficultyField->setObjectName(QStringLiteral("DifficultyField"));
    difficultyField->setRange(1, 5);
    descriptionField = new QPlainTextEdit(fields);
    descriptionField->setObjectName(QStringLiteral("DescriptionField"));
    descriptionField->setPlaceholderText(tr("What the groove is for, what to listen for"));
    descriptionField->setTabChangesFocus(true);
    descriptionField->setFixedHeight(descriptionField->fontMetrics().lineSpacing() * 2 + 14);
    // The wheel scrolls the screen; it never changes a field it passes over.
    guardWheel(fields);

    // The buddy lets each label's & shortcut move focus to its field.
    auto labelled = [fields](const QString& text, QWidget* field) {
        auto* label = new QLabel(text, fields);
        label->setBuddy(field);
        return label;
    };
    form->addWidget(labelled(tr("&Name"), nameField), 0, 0);
    form->addWidget(nameField, 0, 1, 1, 3);
    form->addWidget(labelled(tr("&Tempo"), tempoField), 0, 4);
    form->addWidget(tempoField, 0, 5);
    form->addWidget(labelled(tr("&Metre"), metreChoice), 1, 0);
    form->addWidget(metreChoice, 1, 1);
    form->addWidget(labelled(tr("&Grid"), gridChoice), 1, 2);
    form->addWidget(gridChoice, 1, 3);
    form->addWidget(labelled(tr("&Bars"), barsChoice), 1, 4);
    form->addWidget(barsChoice, 1, 5);
    form->addWidget(labelled(tr("&Difficulty"), difficultyField), 2, 4);
    form->addWidget(difficultyField, 2, 5);
    form->addWidget(labelled(tr("D&escription"), descriptionField), 2, 0);
    form->addWidget(descriptionField, 2, 1, 1, 3);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);
    static_cast<QVBoxLayout*>(layout())->addWidget(fields);

    // The fields are filled before their signals are connected, so the first fill reaches no
    // handler.
    showFields();
    // editingFinished rather than textChanged, so a rename happens once per edit and not on every
    // keystroke.
    connect(nameField, &QLineEdit::editingFinished, this, &GrooveEditorScreen::nameEdited);
    connect(tempoField, &QSpinBox::valueChanged, this, &GrooveEditorScreen::fieldsChanged);
    connect(difficultyField, &QSpinBox::valueChanged, this, &GrooveEditorScreen::fieldsChanged);
    connect(descriptionField, &QPlainTextEdit::textChanged, this, &GrooveEditorScreen::fieldsChanged);
    connect(metreChoice, &QComboBox::currentIndexChanged, this, &GrooveEditorScreen::shapeChanged);
    connect(gridChoice, &QComboBox::currentIndexChanged, this, &GrooveEditorScreen::shapeChanged);
    connect(barsChoice, &QComboBox::currentIndexChanged, this, &GrooveEditorScreen::shapeChanged);
}

// Clearing and refilling the combo emits currentIndexChanged, so both callers set showingFields
// around this call. When edited.stepsPerBeat is not among the choices, findData gives -1 and no
// item is selected.
void GrooveEditorScreen::fillGridChoices() {
    gridChoice->clear();
    for (const int steps : stepsPerBeatChoices(edited.timeSignature))
        gridChoice->addItem(gridChoiceName(edited.timeSignature, steps), steps);
    gridChoice->setCurrentIndex(gridChoice->findData(edited.stepsPerBeat));
}

// The guard makes fieldsChanged and shapeChanged ignore the change signals these setters emit.
void GrooveEditorScreen::showFields() {
    showingFields = true;
    nameField->setText(edited.name);
    tempoField->setValue(edited.tempo);
    difficultyField->setValue(edited.difficulty);
    // setPlainText resets the editor's cursor and undo history, so it runs only when the text
    // differs.
    if (descriptionField->toPlainText() != edited.description)
        descriptionField->setPlainText(edited.description);
    metreChoice->setCurrentText(edited.timeSignature);
    fillGridChoices();
    barsChoice->setCurrentIndex(barsChoice->findData(edited.bars));
    showingFields = false;
}

void GrooveEditorScreen::fieldsChanged() {
    if (showingFields)
        return;
    // Only a real tempo change is sent to the loop player; difficulty and description changes are
    // copied without one.
    const bool tempoChanged = edited.tempo != tempoField->value();
    edited.tempo = tempoField->value();
    edited.difficulty = difficultyField->value();
    edited.description = descriptionField->toPlainText();
    if (tempoChanged && loop)
        loop->setTempo(edited.tempo);
    changed();
}

void GrooveEditorScreen::shapeChanged() {
    if (showingFields)
        return;
    const QString metre = metreChoice->currentText();
    QList<int> choices = stepsPerBeatChoices(metre);
    int steps = gridChoice->currentData().toInt();
    // Example: moving from 4/4 at 4 steps ("16ths") to 6/8 keeps 16ths if 6/8 offers 6 steps,
    // since 8 * 6 / 3 = 16. Otherwise the first choice is taken; of several matches, the last
    // wins.
    if (metre != edited.timeSignature) {
        // The same note value on the new metre's beat where it has one.
        const QString wanted = gridChoiceName(edited.timeSignature, edited.stepsPerBeat);
        steps = choices.first();
        for (const int choice : choices)
            if (gridChoiceName(metre, choice) == wanted)
                steps = choice;
    }
    // This covers a grid or bars change on an unchanged metre, where the selected step count may
    // not be offered.
    if (!choices.contains(steps))
        steps = choices.first();
    // reshape returns how many strokes fell off the new grid; the message appears only when some
    // did.
    const int lost = edited.reshape(metre, barsChoice->currentData().toInt(), steps);
    if (lost > 0)
        messages->showMessage(tr("%n strokes had no step on the new grid and were dropped.", nullptr, lost),
                              MessageKind::notice);
    showingFields = true;
    fillGridChoices();
    showingFields = false;
    // The grid is told after edited has been reshaped, so it redraws the new shape.
    grid->reshaped();
    changed();
}

void GrooveEditorScreen::nameEdited() {
    const QString wanted = nameField->text();
    if (wanted == edited.name)
        return;
    // The current edits are written first, so the rename moves up-to-date content; on failure, the
    // field goes back to the old name.
    saveNow();
    const Result<QString> moved = services.store->rename(edited.name, wanted);
    if (!moved) {
        messages->showMessage(moved.error().reason);
        nameField->setText(edited.name);
        return;
    }
    const QString from = edited.name;
    edited.name = wanted;
    setTitle(wanted);
    // storedText is reread under the new name, and the watch moves to the new file, so its next
    // event is compared with the right text.
    storedText = services.store->text(wanted).ok() ? *services.store->text(wanted) : QString();
    watch();
    emit renamed(from, wanted);
}

void GrooveEditorScreen::editedByGrid() {
    changed();
}

// The one path every edit takes. Notation is requested on each change, while the file is written
// only when the timer fires.
void GrooveEditorScreen::changed() {
    unsaved = true;
    autosave.start();
    status->setText(tr("Edited"));
    if (loop)
        loop->setGroove(edited);
    notation->request(edited);
}

bool GrooveEditorScreen::saveNow() {
    autosave.stop();
    // The text is produced before the store writes. After a successful write it becomes
    // storedText, which fileChangedElsewhere compares against to recognise this screen's own
    // write.
    const QString text = grooveDrumsText(edited);
    const Result<QString> written = services.store->save(edited);
    // The edits stay on the screen and in memory; the next change or close tries again.
    if (!written) {
        // The edits stay on the screen and in memory; the next change or
        // close tries again.
        status->setText(tr("Not saved"));
        messages->showMessage(written.error().reason);
        return false;
    }
    storedText = text;
    unsaved = false;
    status->setText(tr("Saved"));
    watch();
    emit saved(edited.name);
    return true;
}

// Every earlier path is removed, so exactly one is watched: the groove's file if it exists,
// otherwise the store's folder. A directoryChanged then calls watch again, and the watch moves to
// the file once it appears.
void GrooveEditorScreen::watch() {
    if (!watcher.files().isEmpty())
        watcher.removePaths(watcher.files());
    if (!watcher.directories().isEmpty())
        watcher.removePaths(watcher.directories());
    const QString path = services.store->pathOf(edited.name);
    // A file replaced by a rename is a new file: the watch follows the
    // name, so it is set again after every change.
    if (QFileInfo::exists(path))
        watcher.addPath(path);
    else if (QFileInfo::exists(services.store->folder()))
        watcher.addPath(services.store->folder());
}

void GrooveEditorScreen::fileChangedElsewhere() {
    // The watch is set again first, since a replaced file is a new file.
    watch();
    const Result<QString> text = services.store->text(edited.name);
    if (text && *text == storedText)
        return; // this screen's own write
    const QString notice = text ? tr("\"%1\" was changed in another window.").arg(edited.name)
                                : tr("\"%1\" was removed in another window.").arg(edited.name);
    // A removed file offers only Keep Mine, which writes it back. A changed one also offers Take
    // Theirs, listed first.
    QList<MessageAction> actions{{tr("Keep Mine"), [this] { saveNow(); }}};
    if (text)
        actions.prepend({tr("Take Theirs"), [this] { takeStoredVersion(); }});
    messages->showMessage(notice, MessageKind::problem, actions);
}

// A failed load leaves the edits untouched. Otherwise the autosave timer is stopped, so a pending
// edit cannot overwrite the version just taken.
void GrooveEditorScreen::takeStoredVersion() {
    const Result<GrooveReading> reading = services.store->load(edited.name);
    if (!reading) {
        messages->showMessage(reading.error().reason);
        return;
    }
    autosave.stop();
    edited = reading->groove;
    storedText = services.store->text(edited.name).ok() ? *services.store->text(edited.name) : QString();
    unsaved = false;
    // showFields runs under its guard, so refilling the widgets does not mark the taken version as
    // edited.
    showFields();
    grid->reshaped();
    if (loop) {
        loop->setTempo(edited.tempo);
        loop->setGroove(edited);
    }
    notation->request(edited);
    status->setText(tr("Saved"));
}

QString GrooveEditorScreen::statusText() const {
    return status->text();
}

QStringList GrooveEditorScreen::notices() const {
    return messages->messages();
}

QString GrooveEditorScreen::shareString() const {
    return grooveShareString(edited);
}

void GrooveEditorScreen::showPicture() {
    const bool busy = notation->isBusy();
    // The "Engraving…" note is only set over an empty note and only cleared when it is still that
    // note, so a failure message is never overwritten.
    if (busy && pictureNote->text().isEmpty())
        pictureNote->setText(tr("Engraving…"));
    else if (!busy && pictureNote->text() == tr("Engraving…"))
        pictureNote->clear();
    if (engravedPicture.isNull()) {
        picture->clear();
        return;
    }
    const QImage shown = notationPictureFor(this, engravedPicture);
    // boundedTo only ever shrinks. Example: a 400 by 100 label and an 800 by 200 image scale to
    // 400 by 100, while a 300 by 80 image keeps its size.
    const QSize room = picture->size().boundedTo(shown.size());
    picture->setPixmap(QPixmap::fromImage(shown).scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void GrooveEditorScreen::exportFile() {
    QString chosenFilter;
    const QString path = QFileDialog::getSaveFileName(
        this, tr("Export Groove"), edited.name + QStringLiteral(".drums"),
        tr("Groove text (*.drums);;Standard MIDI File (*.mid)"), &chosenFilter);
    if (path.isEmpty())
        return;
    QByteArray bytes;
    // The file kind follows the chosen path's extension, not the chosen filter: any name not
    // ending in ".mid" (any case) gets the groove text.
    if (path.endsWith(QLatin1String(".mid"), Qt::CaseInsensitive)) {
        const Result<Pattern> pattern = groovePattern(edited);
        if (!pattern) {
            messages->showMessage(pattern.error().reason);
            return;
        }
        bytes = PatternFile::lesson(*pattern, false, edited.tempo);
    } else {
        bytes = grooveDrumsText(edited).toUtf8();
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // export leaves any existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        messages->showMessage(tr("The groove was not exported to %1: %2").arg(path, file.errorString()));
        return;
    }
    status->setText(tr("Exported to %1").arg(QFileInfo(path).fileName()));
}

void GrooveEditorScreen::resizeEvent(QResizeEvent* event) {
    Screen::resizeEvent(event);
    // The picture fits the room it has now.
    showPicture();
}

void GrooveEditorScreen::hideEvent(QHideEvent* event) {
    // Leaving the screen writes pending edits and stops playback before the base class handles the
    // hide.
    if (unsaved)
        saveNow();
    if (loop)
        loop->stop();
    Screen::hideEvent(event);
}

} // namespace quintavo
