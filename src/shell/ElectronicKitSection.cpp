#include "ElectronicKitSection.h"

#include "VelocityCalibrationRow.h"

#include "catalogue/KitPiece.h"
#include "input/InputNoteMap.h"
#include "input/InputSettings.h"
#include "input/MidiInput.h"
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
#include <QPushButton>
#include <QSpinBox>


namespace quintavo {

namespace {

// The click file lasts 12 s.
constexpr double calibrationTimeoutSeconds = 16.0;

const QString notConnectedSuffix = QObject::tr(" (not connected)");

} // namespace

ElectronicKitSection::ElectronicKitSection(KeyValueStore& store, MidiInput& input, PlaybackEngine& engine,
                                           QWidget* parent)
    : QGroupBox(tr("Electronic Kit"), parent), store(store), input(input), engine(engine),
      chooser(new QComboBox(this)), connection(new QLabel(this)), latency(new QSpinBox(this)),
      calibrateButton(new QPushButton(tr("Calibrate"), this)), calibrationLabel(new QLabel(this)),
      window(new QSpinBox(this)), overrideNote(new QSpinBox(this)), overridePiece(new QComboBox(this)),
      overrides(new QListWidget(this)) {
    setObjectName(QStringLiteral("electronicKitSection"));
    // Titled and unframed like the settings screen's other sections.
    setTitle(QString());
    setFlat(true);
    setStyleSheet(QStringLiteral("QGroupBox#electronicKitSection { border: none; margin: 0; padding: 0; }"));
    chooser->setObjectName(QStringLiteral("midiInputChooser"));
    chooser->setAccessibleName(tr("MIDI input"));
    connection->setWordWrap(true);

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

    auto* heading = new QLabel(tr("Electronic Kit"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);

    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(heading);
    form->addRow(tr("MIDI input"), chooser);
    form->addRow(QString(), connection);
    form->addRow(tr("Input latency"), latencyRow);
    form->addRow(QString(), calibrationLabel);
    form->addRow(tr("Matching window"), window);
    velocityRow = new VelocityCalibrationRow(store, input, this);
    form->addRow(tr("Velocity steps"), velocityRow);
    form->addRow(tr("Note overrides"), overrideRow);
    form->addRow(QString(), overrides);

    connect(chooser, &QComboBox::activated, this, &ElectronicKitSection::chooseInput);
    // The input lists (and opens a JACK client) only while a chooser is shown or a kit chosen.
    input.listWhileShown(this);
    connect(&input, &MidiInput::inputsChanged, this, &ElectronicKitSection::fillChooser);
    connect(&input, &MidiInput::connectionChanged, this, &ElectronicKitSection::showConnection);
    connect(&input, &MidiInput::notePlayed, this,
            [this](int note, int, qint64 stamp) { noteFromKit(note, stamp); });
    connect(latency, &QSpinBox::valueChanged, this,
            [this](int value) { this->store.setInteger(InputSettings::latencyKey, value); });
    connect(window, &QSpinBox::valueChanged, this,
            [this](int value) { this->store.setInteger(InputSettings::windowKey, value); });
    connect(calibrateButton, &QPushButton::clicked, this, &ElectronicKitSection::calibrate);
    connect(setButton, &QPushButton::clicked, this, &ElectronicKitSection::addOverride);
    connect(removeButton, &QPushButton::clicked, this, &ElectronicKitSection::removeOverride);

    fillChooser();
    fillOverrides();
    calibrationLabel->setText(tr("Calibrate: tap the snare along with 16 clicks."));
}

ElectronicKitSection::~ElectronicKitSection() {
    if (clicks)
        clicks->stop();
}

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
    showConnection();
}

void ElectronicKitSection::chooseInput(int index) {
    if (filling || index < 0)
        return;
    const QString name = chooser->itemData(index).toString();
    store.setValue(InputSettings::midiInputKey, name);
    input.choose(name);
    showConnection();
}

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

void ElectronicKitSection::noteFromKit(int note, qint64 stamp) {
    overrideNote->setValue(note);
    if (calibration) {
        calibration->tapped(stamp);
        calibrationLabel->setText(tr("Click %1 of %2 — %3 taps counted.")
                                      .arg(calibration->clicksHeard())
                                      .arg(LatencyCalibration::clickCount)
                                      .arg(calibration->answers()));
    }
}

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

void ElectronicKitSection::addOverride() {
    InputNoteMap map = InputSettings::noteMap(store);
    const int pieceIndex = overridePiece->currentData().toInt();
    map.setOverride(overrideNote->value(),
                    pieceIndex < 0 ? std::nullopt : std::optional(allKitPieces[static_cast<std::size_t>(pieceIndex)]));
    store.setStringList(InputSettings::noteMapKey, map.toStrings());
    fillOverrides();
}

void ElectronicKitSection::removeOverride() {
    const QListWidgetItem* item = overrides->currentItem();
    if (item == nullptr)
        return;
    InputNoteMap map = InputSettings::noteMap(store);
    map.removeOverride(item->data(Qt::UserRole).toInt());
    store.setStringList(InputSettings::noteMapKey, map.toStrings());
    fillOverrides();
}

void ElectronicKitSection::calibrate() {
    if (calibration)
        return;
    if (engine.state() == EngineState::playing) {
        calibrationLabel->setText(tr("Stop the lesson first: the clicks play through the same output."));
        return;
    }
    if (input.openInput().isEmpty()) {
        calibrationLabel->setText(tr("Choose a connected kit first."));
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
    calibration = std::make_unique<LatencyCalibration>();
    clicks = std::move(*played);
    connect(clicks.get(), &PlaybackSession::hitHeard, this, [this](Limb limb, int note, qint64 heardAt) {
        if (limb == Limb::leftFoot && note == barMarkerNote)
            clickHeard(heardAt);
    });
    QPointer<ElectronicKitSection> self(this);
    calibrateButton->setEnabled(false);
    calibrationLabel->setText(tr("Tap the snare with each click…"));
    // Should the engine stop short of the last click, the run still ends.
    const int run = ++calibrationRun;
    runOnMainAfter(calibrationTimeoutSeconds, [self, run] {
        if (self && self->calibration && self->calibrationRun == run)
            self->finishCalibration();
    });
}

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

void ElectronicKitSection::finishCalibration() {
    if (clicks) {
        clicks->stop();
        clicks.reset();
    }
    const std::optional<qint64> measured = calibration->latencyMs();
    const int answers = calibration->answers();
    calibration.reset();
    calibrateButton->setEnabled(true);
    if (!measured) {
        calibrationLabel->setText(tr("Only %1 clicks were answered; tap along with at least %2 and try again.")
                                      .arg(answers)
                                      .arg(LatencyCalibration::fewestAnswers));
        return;
    }
    latency->setValue(static_cast<int>(*measured));
    calibrationLabel->setText(tr("Measured %1 ms over %2 taps.").arg(*measured).arg(answers));
}

} // namespace quintavo
