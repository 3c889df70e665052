/*
 * Builds the settings section for the playing input: a MIDI kit chooser with its connection
 * status, latency and matching window, velocity steps, note overrides, and, when a Microphone is
 * given, a source choice with microphone rows. Each control writes its setting to the
 * KeyValueStore as it changes, and the fill methods rebuild choosers and lists from the store and
 * current devices. showSource hides the kit rows or the microphone rows to match the stored
 * source. Calibration plays a click file, feeds click times and the active source's taps to a
 * LatencyCalibration, then writes the measured latency into that source's latency box.
 */
#include "ElectronicKitSection.h"

#include "VelocityCalibrationRow.h"

#include "catalogue/KitPiece.h"
#include "input/InputNoteMap.h"
#include "input/InputSettings.h"
#include "input/MidiInput.h"
#include "listening/Microphone.h"
#include "listening/MicrophoneSettings.h"
#include "platform/KeyValueStore.h"
#include "platform/MainQueue.h"
#include "sound/PlaybackCallback.h"
#include "sound/PlaybackEngine.h"
#include "sound/SongFile.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

#include <cmath>


namespace quintavo {

namespace {

// The click file lasts 12 s.
constexpr double calibrationTimeoutSeconds = 16.0;

// Appended to a stored device the current device list lacks, so that choice stays visible.
const QString notConnectedSuffix = QObject::tr(" (not connected)");

} // namespace

// The source chooser is created before addMicrophoneRows, which connects to it; without a
// microphone, it and the microphone controls stay null, and the methods that use them test for
// that.
ElectronicKitSection::ElectronicKitSection(KeyValueStore& store, MidiInput& input, PlaybackEngine& engine,
                                           QWidget* parent, Microphone* microphone)
    : QGroupBox(tr("Playing Input"), parent), store(store), input(input), engine(engine),
      chooser(new QComboBox(this)), connection(new QLabel(this)), latency(new QSpinBox(this)),
      calibrateButton(new QPushButton(tr("Calibrate"), this)), calibrationLabel(new QLabel(this)),
      window(new QSpinBox(this)), overrideNote(new QSpinBox(this)), overridePiece(new QComboBox(this)),
      overrides(new QListWidget(this)), microphone(microphone) {
    setObjectName(QStringLiteral("electronicKitSection"));
    // Titled and unframed like the settings screen's other sections.
    setTitle(QString());
    setFlat(true);
    setStyleSheet(QStringLiteral("QGroupBox#electronicKitSection { border: none; margin: 0; padding: 0; }"));
    chooser->setObjectName(QStringLiteral("midiInputChooser"));
    chooser->setAccessibleName(tr("MIDI input"));
    connection->setWordWrap(true);

    // Latency may be negative as well as positive, up to the largest magnitude InputSettings
    // allows; the box starts at the stored value.
    latency->setRange(static_cast<int>(-InputSettings::largestLatencyMs),
                      static_cast<int>(InputSettings::largestLatencyMs));
    latency->setSuffix(tr(" ms"));
    latency->setValue(static_cast<int>(InputSettings::latencyMs(store)));
    latency->setAccessibleName(tr("Input latency"));
    window->setRange(static_cast<int>(InputSettings::smallestWindowMs), static_cast<int>(InputSettings::largestWindowMs));
    window->setPrefix(QStringLiteral("± "));
    window->setSuffix(tr(" ms"));
    window->setValue(static_cast<int>(InputSettings::windowMs(store)));
    window->setAccessibleName(tr("Matching window"));
    calibrationLabel->setWordWrap(true);

    overrideNote->setRange(0, 127);
    overrideNote->setValue(38);
    overrideNote->setPrefix(tr("note "));
    overrideNote->setToolTip(tr("Hit a pad to pick its note"));
    // Each piece's item data is its enum value as an int; addOverride uses that int as a position
    // in allKitPieces, and -1 as ignore.
    for (KitPiece piece : allKitPieces)
        overridePiece->addItem(pieceName(piece), static_cast<int>(piece));
    overridePiece->addItem(tr("ignore"), -1);
    auto* setButton = new QPushButton(tr("Set"), this);
    auto* removeButton = new QPushButton(tr("Remove"), this);
    overrides->setMaximumHeight(90);
    overrides->setAccessibleName(tr("Note overrides"));

    auto* latencyRow = new QHBoxLayout;
    latencyRow->addWidget(latency, 1);
    latencyRow->addWidget(calibrateButton);
    auto* overrideRow = new QHBoxLayout;
    overrideRow->addWidget(overrideNote);
    overrideRow->addWidget(new QLabel(QStringLiteral("→"), this));
    overrideRow->addWidget(overridePiece, 1);
    overrideRow->addWidget(setButton);
    overrideRow->addWidget(removeButton);

    // A bold label stands in for the group box title cleared above.
    auto* heading = new QLabel(tr("Playing Input"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);

    form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(heading);
    if (microphone != nullptr) {
        source = new QComboBox(this);
        source->setObjectName(QStringLiteral("playingInputChooser"));
        source->addItem(tr("Electronic kit"), false);
        source->addItem(tr("Microphone"), true);
        source->setAccessibleName(tr("Source"));
        form->addRow(tr("Source"), source);
    }
    // The microphone rows go between the source chooser and the MIDI chooser; the microphone
    // latency row comes back unplaced so the constructor can put it after the kit's.
    QWidget* microphoneLatencyRow = microphone != nullptr ? addMicrophoneRows(form) : nullptr;
    form->addRow(tr("MIDI input"), chooser);
    form->addRow(QString(), connection);
    auto* latencyRowWidget = new QWidget(this);
    latencyRowWidget->setLayout(latencyRow);
    latencyRow->setContentsMargins(0, 0, 0, 0);
    form->addRow(tr("Input latency"), latencyRowWidget);
    // Either source's latency sits right above the calibration's words.
    if (microphoneLatencyRow != nullptr)
        form->addRow(tr("Input latency"), microphoneLatencyRow);
    form->addRow(QString(), calibrationLabel);
    velocityRow = new VelocityCalibrationRow(store, input, this);
    form->addRow(tr("Velocity steps"), velocityRow);
    auto* overrideRowWidget = new QWidget(this);
    overrideRowWidget->setLayout(overrideRow);
    overrideRow->setContentsMargins(0, 0, 0, 0);
    form->addRow(tr("Note overrides"), overrideRowWidget);
    form->addRow(QString(), overrides);
    // showSource hides these rows when the microphone is the source; the matching window added
    // next is in neither list and stays visible for both sources.
    kitRows = {chooser, connection, latencyRowWidget, velocityRow, overrideRowWidget, overrides};
    form->addRow(tr("Matching window"), window);

    // activated fires only on the user's choices, so refilling the chooser does not store
    // anything.
    connect(chooser, &QComboBox::activated, this, &ElectronicKitSection::chooseInput);
    // The input lists (and opens a JACK client) only while a chooser is shown or a kit chosen.
    input.listWhileShown(this);
    // A changed input list rebuilds the chooser and, through it, the connection text.
    connect(&input, &MidiInput::inputsChanged, this, &ElectronicKitSection::fillChooser);
    connect(&input, &MidiInput::connectionChanged, this, &ElectronicKitSection::showConnection);
    // Kit notes both pick the override note and, during calibration, count as taps.
    connect(&input, &MidiInput::notePlayed, this,
            [this](int note, int, qint64 stamp) { noteFromKit(note, stamp); });
    // valueChanged also fires on setValue, so a calibration's result reaches the store through
    // this same connection.
    connect(latency, &QSpinBox::valueChanged, this,
            [this](int value) { this->store.setInteger(InputSettings::latencyKey, value); });
    connect(window, &QSpinBox::valueChanged, this,
            [this](int value) { this->store.setInteger(InputSettings::windowKey, value); });
    connect(calibrateButton, &QPushButton::clicked, this, &ElectronicKitSection::calibrate);
    connect(setButton, &QPushButton::clicked, this, &ElectronicKitSection::addOverride);
    connect(removeButton, &QPushButton::clicked, this, &ElectronicKitSection::removeOverride);

    // Fills from the stored settings; showSource runs last because it toggles rows that must
    // already be in the form.
    fillChooser();
    fillOverrides();
    calibrationLabel->setText(tr("Calibrate: tap the snare along with 16 clicks."));
    showSource();
}

// Creates the microphone controls, adds all but the latency row to the form, and connects them to
// their stored settings and to the microphone's status, level and onsets. The constructor calls it
// only when a microphone is present.
QWidget* ElectronicKitSection::addMicrophoneRows(QFormLayout* rows) {
    microphoneDevice = new QComboBox(this);
    microphoneDevice->setObjectName(QStringLiteral("microphoneChooser"));
    microphoneDevice->setAccessibleName(tr("Microphone"));
    microphoneStatus = new QLabel(this);
    microphoneStatus->setWordWrap(true);
    meter = new QProgressBar(this);
    meter->setRange(0, 100);
    meter->setTextVisible(false);
    meter->setMaximumHeight(12);
    meter->setAccessibleName(tr("Input level"));
    levelProblem = new QLabel(this);
    levelProblem->setObjectName(QStringLiteral("levelProblem"));
    QFont bold = levelProblem->font();
    bold.setBold(true);
    levelProblem->setFont(bold);
    sensitivity = new QSpinBox(this);
    sensitivity->setRange(MicrophoneSettings::leastSensitivity, MicrophoneSettings::mostSensitivity);
    sensitivity->setValue(MicrophoneSettings::sensitivity(store));
    sensitivity->setAccessibleName(tr("Sensitivity"));
    sensitivity->setToolTip(tr("Higher hears softer strokes; lower ignores the room's noises"));
    hearing = new QComboBox(this);
    hearing->setAccessibleName(tr("Heard as"));
    hearing->addItem(tr("Any drum: timing only"), MicrophoneSettings::hearingValue(HearingMode::anyPiece));
    hearing->addItem(tr("Practice pad: one surface"), MicrophoneSettings::hearingValue(HearingMode::pad));
    hearing->addItem(tr("Kit pieces by sound"), MicrophoneSettings::hearingValue(HearingMode::byBand));
    // A stored hearing value missing from the list makes findData return -1, so the first entry is
    // shown.
    hearing->setCurrentIndex(
        std::max(0, hearing->findData(MicrophoneSettings::hearingValue(MicrophoneSettings::hearing(store)))));
    microphoneLatency = new QSpinBox(this);
    microphoneLatency->setRange(static_cast<int>(-MicrophoneSettings::largestLatencyMs),
                                static_cast<int>(MicrophoneSettings::largestLatencyMs));
    microphoneLatency->setSuffix(tr(" ms"));
    microphoneLatency->setValue(static_cast<int>(MicrophoneSettings::latencyMs(store)));
    microphoneLatency->setAccessibleName(tr("Microphone latency"));
    microphoneCalibrateButton = new QPushButton(tr("Calibrate"), this);
    auto* latencyWidget = new QWidget(this);
    auto* latencyLine = new QHBoxLayout(latencyWidget);
    latencyLine->setContentsMargins(0, 0, 0, 0);
    latencyLine->addWidget(microphoneLatency, 1);
    latencyLine->addWidget(microphoneCalibrateButton);

    rows->addRow(tr("Microphone"), microphoneDevice);
    rows->addRow(QString(), microphoneStatus);
    rows->addRow(tr("Input level"), meter);
    rows->addRow(QString(), levelProblem);
    rows->addRow(tr("Sensitivity"), sensitivity);
    rows->addRow(tr("Heard as"), hearing);
    // The latency widget is listed here so showSource toggles it with the others, although the
    // constructor adds it to the form.
    microphoneRows = {microphoneDevice, microphoneStatus, meter, levelProblem, sensitivity, hearing, latencyWidget};

    // Stores the choice first; showSource then reads it back through usesMicrophone to switch rows
    // and the calibration text.
    connect(source, &QComboBox::activated, this, [this](int index) {
        this->store.setValue(MicrophoneSettings::playingInputKey,
                             source->itemData(index).toBool() ? QStringLiteral("microphone") : QStringLiteral("kit"));
        showSource();
    });
    connect(microphoneDevice, &QComboBox::activated, this, [this](int index) {
        if (!filling && index >= 0)
            this->store.setValue(MicrophoneSettings::deviceKey, microphoneDevice->itemData(index).toString());
    });
    connect(sensitivity, &QSpinBox::valueChanged, this,
            [this](int value) { this->store.setInteger(MicrophoneSettings::sensitivityKey, value); });
    connect(hearing, &QComboBox::activated, this, [this](int index) {
        this->store.setValue(MicrophoneSettings::hearingKey, hearing->itemData(index).toString());
    });
    connect(microphoneLatency, &QSpinBox::valueChanged, this,
            [this](int value) { this->store.setInteger(MicrophoneSettings::latencyKey, value); });
    connect(microphoneCalibrateButton, &QPushButton::clicked, this, &ElectronicKitSection::calibrate);
    connect(microphone, &Microphone::statusChanged, microphoneStatus, &QLabel::setText);
    connect(microphone, &Microphone::levelProblemChanged, levelProblem, &QLabel::setText);
    // Level readings go through meterValue before reaching the meter.
    connect(microphone, &Microphone::levelMeasured, meter, [this](float peak) { meter->setValue(meterValue(peak)); });
    // Onsets count only while calibrating with the microphone as source; they reach noteFromKit as
    // note -1.
    connect(microphone, &Microphone::onsetHeard, this, [this](const CapturedOnset& onset) {
        if (calibration && usesMicrophone())
            noteFromKit(-1, onset.stampNanoseconds);
    });
    // Shows the current state at once; later changes arrive through the signals above.
    microphoneStatus->setText(microphone->status());
    levelProblem->setText(microphone->levelProblem());
    return latencyWidget;
}

// Maps a peak amplitude to 0..100 on a 60 dB scale: 1.0 is 0 dB and gives 100, 0.1 is -20 dB and
// gives lround(66.67) = 67, and 0.001 or quieter gives 0. Zero and negative peaks, which have no
// logarithm, give 0.
int ElectronicKitSection::meterValue(float peak) {
    if (peak <= 0)
        return 0;
    const double decibels = 20.0 * std::log10(static_cast<double>(peak));
    return static_cast<int>(std::clamp(std::lround((decibels + 60.0) * 100.0 / 60.0), 0L, 100L));
}

// Without a microphone the stored source setting is ignored and the kit is used.
bool ElectronicKitSection::usesMicrophone() const {
    return microphone != nullptr && MicrophoneSettings::usesMicrophone(store);
}

// Lists the current sources, each with its id as item data and tooltip, and selects the stored id;
// filling keeps the activated handler from storing anything during the refill.
void ElectronicKitSection::fillMicrophones() {
    if (microphoneDevice == nullptr)
        return;
    filling = true;
    const QString stored = MicrophoneSettings::device(store);
    microphoneDevice->clear();
    int selected = -1;
    for (const Microphone::Source& found : Microphone::sources()) {
        microphoneDevice->addItem(found.label, found.id);
        microphoneDevice->setItemData(microphoneDevice->count() - 1, found.id, Qt::ToolTipRole);
        if (found.id == stored)
            selected = microphoneDevice->count() - 1;
    }
    // A chosen microphone that is unplugged stays chosen.
    if (selected < 0) {
        // Shows the part of the id after its first ':'; for an id without one, indexOf gives -1,
        // so the whole id is shown.
        microphoneDevice->addItem(stored.mid(stored.indexOf(QLatin1Char(':')) + 1) + notConnectedSuffix, stored);
        selected = microphoneDevice->count() - 1;
    }
    microphoneDevice->setCurrentIndex(selected);
    filling = false;
}

// Does nothing without the source chooser, that is, without a microphone, leaving every kit row
// shown.
void ElectronicKitSection::showSource() {
    if (source == nullptr)
        return;
    const bool heard = usesMicrophone();
    source->setCurrentIndex(heard ? 1 : 0);
    for (QWidget* row : kitRows)
        form->setRowVisible(row, !heard);
    for (QWidget* row : microphoneRows)
        form->setRowVisible(row, heard);
    // The microphone list is filled only the first time its rows are shown.
    if (heard && microphoneDevice->count() == 0)
        fillMicrophones();
    calibrationLabel->setText(heard ? tr("Calibrate: play a stroke with each of 16 clicks (or let the microphone "
                                         "hear the clicks).")
                                    : tr("Calibrate: tap the snare along with 16 clicks."));
}

// Stops the click playback if a calibration is still running when the section is destroyed.
ElectronicKitSection::~ElectronicKitSection() {
    if (clicks)
        clicks->stop();
}

// Rebuilds the MIDI chooser: None with empty data first, then each input; the stored name is
// matched through MidiInput::sameInput rather than by equality.
void ElectronicKitSection::fillChooser() {
    filling = true;
    const QString stored = InputSettings::midiInput(store);
    chooser->clear();
    chooser->addItem(tr("None"), QString());
    int selected = 0;
    for (const QString& name : input.inputs()) {
        chooser->addItem(name, name);
        if (!stored.isEmpty() && MidiInput::sameInput(name, stored))
            selected = chooser->count() - 1;
    }
    // A chosen kit that is unplugged stays chosen, and is opened again when it returns.
    if (!stored.isEmpty() && selected == 0) {
        chooser->addItem(stored + notConnectedSuffix, stored);
        selected = chooser->count() - 1;
    }
    chooser->setCurrentIndex(selected);
    filling = false;
    // The connection text depends on the inputs just listed.
    showConnection();
}

// Stores the choice before asking the input to open it; choosing None stores an empty name.
void ElectronicKitSection::chooseInput(int index) {
    if (filling || index < 0)
        return;
    const QString name = chooser->itemData(index).toString();
    store.setValue(InputSettings::midiInputKey, name);
    input.choose(name);
    showConnection();
}

// The first matching case wins: an open input, then a stored kit that is absent, then no inputs at
// all, else a prompt to choose.
void ElectronicKitSection::showConnection() {
    const QString open = input.openInput();
    if (!open.isEmpty())
        connection->setText(tr("Listening to %1. Strokes are judged while a lesson plays.").arg(open));
    else if (!InputSettings::midiInput(store).isEmpty())
        connection->setText(tr("Waiting for the kit: plug it in or switch it on."));
    else if (input.inputs().isEmpty())
        connection->setText(tr("No MIDI input found. A kit plugged in later appears here."));
    else
        connection->setText(tr("Choose your kit to have your playing judged."));
}

// A note of -1 is a stroke the microphone heard.
void ElectronicKitSection::noteFromKit(int note, qint64 stamp) {
    // Hitting a pad sets the override note to that pad's note.
    if (note >= 0)
        overrideNote->setValue(note);
    // Only the active source's strokes count: with the microphone as source only note -1 is a tap,
    // with the kit only notes of 0 and up.
    if (calibration && (usesMicrophone() == (note < 0))) {
        calibration->tapped(stamp);
        calibrationLabel->setText(tr("Click %1 of %2 — %3 taps counted.")
                                      .arg(calibration->clicksHeard())
                                      .arg(LatencyCalibration::clickCount)
                                      .arg(calibration->answers()));
    }
}

// Each item keeps its note number under Qt::UserRole, which removeOverride reads back.
void ElectronicKitSection::fillOverrides() {
    overrides->clear();
    const InputNoteMap map = InputSettings::noteMap(store);
    for (auto entry = map.overrides().constBegin(); entry != map.overrides().constEnd(); ++entry) {
        auto* item = new QListWidgetItem(
            tr("Note %1 → %2").arg(entry.key()).arg(entry.value() ? pieceName(*entry.value()) : tr("ignored")));
        item->setData(Qt::UserRole, entry.key());
        overrides->addItem(item);
    }
}

// Reads the stored map, sets the chosen note's override, writes the map back and rebuilds the
// list.
void ElectronicKitSection::addOverride() {
    InputNoteMap map = InputSettings::noteMap(store);
    const int pieceIndex = overridePiece->currentData().toInt();
    map.setOverride(overrideNote->value(),
                    pieceIndex < 0 ? std::nullopt : std::optional(allKitPieces[static_cast<std::size_t>(pieceIndex)]));
    store.setStringList(InputSettings::noteMapKey, map.toStrings());
    fillOverrides();
}

// Does nothing when no override is selected.
void ElectronicKitSection::removeOverride() {
    const QListWidgetItem* item = overrides->currentItem();
    if (item == nullptr)
        return;
    InputNoteMap map = InputSettings::noteMap(store);
    map.removeOverride(item->data(Qt::UserRole).toInt());
    store.setStringList(InputSettings::noteMapKey, map.toStrings());
    fillOverrides();
}

// Starts a run only when none is running, no lesson is playing, the active source is ready, the
// click file was written and playback began; each failed check leaves a message and starts
// nothing.
void ElectronicKitSection::calibrate() {
    if (calibration)
        return;
    if (engine.state() == EngineState::playing) {
        calibrationLabel->setText(tr("Stop the lesson first: the clicks play through the same output."));
        return;
    }
    if (usesMicrophone() ? !microphone->isListening() : input.openInput().isEmpty()) {
        calibrationLabel->setText(usesMicrophone() ? tr("Choose a microphone that is listening first.")
                                                   : tr("Choose a connected kit first."));
        return;
    }
    const std::optional<QString> path = writeSongFileOrReport(LatencyCalibration::clickFile());
    if (!path) {
        calibrationLabel->setText(tr("Couldn't write the music file"));
        return;
    }
    auto played = engine.play(*path, ChannelFlags{true, true, true, true, true, true});
    if (!played) {
        calibrationLabel->setText(played.error().userText());
        return;
    }
    // The calibration and the session are kept only once playback has started, so an earlier
    // failure leaves no run behind.
    calibration = std::make_unique<LatencyCalibration>();
    clicks = std::move(*played);
    // Clicks are recognised as left-foot hits on the bar-marker note in the played file; other
    // hits are ignored.
    connect(clicks.get(), &PlaybackSession::hitHeard, this, [this](Limb limb, int note, qint64 heardAt) {
        if (limb == Limb::leftFoot && note == barMarkerNote)
            clickHeard(heardAt);
    });
    // The guarded pointer lets the delayed callback see whether the section still exists.
    QPointer<ElectronicKitSection> self(this);
    calibrateButton->setEnabled(false);
    if (microphoneCalibrateButton != nullptr)
        microphoneCalibrateButton->setEnabled(false);
    calibrationLabel->setText(tr("Tap the snare with each click…"));
    // Should the engine stop short of the last click, the run still ends.
    const int run = ++calibrationRun;
    runOnMainAfter(calibrationTimeoutSeconds, [self, run] {
        if (self && self->calibration && self->calibrationRun == run)
            self->finishCalibration();
    });
}

// Records a click and shows progress; after the last of clickCount clicks, the run finishes 0.4 s
// later.
void ElectronicKitSection::clickHeard(qint64 heardAtNanoseconds) {
    if (!calibration)
        return;
    calibration->clickHeard(heardAtNanoseconds);
    calibrationLabel->setText(tr("Click %1 of %2 — %3 taps counted.")
                                  .arg(calibration->clicksHeard())
                                  .arg(LatencyCalibration::clickCount)
                                  .arg(calibration->answers()));
    if (calibration->clicksHeard() == LatencyCalibration::clickCount) {
        // Room for the last tap, which may come a little after its click.
        QPointer<ElectronicKitSection> self(this);
        runOnMainAfter(0.4, [self] {
            if (self)
                self->finishCalibration();
        });
    }
}

// Releases the session and takes the result and tap count before resetting the calibration, then
// re-enables both calibrate buttons.
void ElectronicKitSection::finishCalibration() {
    if (clicks) {
        clicks->stop();
        clicks.reset();
    }
    const std::optional<qint64> measured = calibration->latencyMs();
    const int answers = calibration->answers();
    calibration.reset();
    calibrateButton->setEnabled(true);
    if (microphoneCalibrateButton != nullptr)
        microphoneCalibrateButton->setEnabled(true);
    // Without a result the user is told how many clicks were answered and the fewest needed; with
    // one, it goes into the active source's latency box, whose valueChanged connection stores it.
    if (!measured) {
        calibrationLabel->setText(tr("Only %1 clicks were answered; tap along with at least %2 and try again.")
                                      .arg(answers)
                                      .arg(LatencyCalibration::fewestAnswers));
        return;
    }
    (usesMicrophone() ? microphoneLatency : latency)->setValue(static_cast<int>(*measured));
    calibrationLabel->setText(tr("Measured %1 ms over %2 taps.").arg(*measured).arg(answers));
}

} // namespace quintavo
