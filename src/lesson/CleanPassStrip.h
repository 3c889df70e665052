#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QToolButton;

namespace quintavo {

class KeyValueStore;
class PracticePlayer;

// The lesson header's clean-pass trainer: a switch for the mode (the tempo
// rises only after clean passes on the kit) and what it has reached — the
// pattern's best clean tempo from the journal, and while playing the clean
// passes in a row at the current tempo.
class CleanPassStrip : public QWidget {
    Q_OBJECT

public:
    using BestCleanTempo = std::function<std::optional<qint64>(const QString& patternIdentifier)>;

    // `settings` keeps the switch across launches (null: not kept).
    CleanPassStrip(PracticePlayer& player, KeyValueStore* settings, BestCleanTempo bestCleanTempo,
                   QWidget* parent = nullptr);

    // The lesson shows another pattern (Pattern::fullName) at its own tempo.
    void showPattern(const QString& patternIdentifier, qint64 patternTempo);
    void setOn(bool on);
    bool isOn() const;

    QToolButton* switchButton() const { return button; }
    QString statusText() const;

    static inline const QString settingsKey = QStringLiteral("practiceCleanPassTrainer");

private:
    void applyToPlayer();
    void showBest();

    PracticePlayer& player;
    KeyValueStore* settings;
    BestCleanTempo bestCleanTempo;
    QToolButton* button;
    QLabel* status;
    QString pattern;
    qint64 patternTempo = 0;
};

} // namespace quintavo
