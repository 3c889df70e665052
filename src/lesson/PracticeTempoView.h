#pragma once

#include "platform/widgets/Screen.h"

#include <memory>

namespace Ui {
class PracticeTempoView;
}

namespace quintavo {

class ProgressStore;
class UserSettings;

// The tempo trainer popup: "Practice Tempo", the increment (0 to 20 BPM,
// "Off" at 0) and the interval (10 to 120 s in tens), and "Disable", which
// sets the increment to 0 and closes the popup 0.3 s later.
class PracticeTempoView : public Screen {
    Q_OBJECT
public:
    explicit PracticeTempoView(ProgressStore& store, QWidget* parent = nullptr);
    ~PracticeTempoView() override;

    static QString incrementText(qint64 beatsPerMinute);
    static QString intervalText(qint64 seconds);
    void disable();

private:
    void showValues();

    std::unique_ptr<Ui::PracticeTempoView> ui;
    UserSettings* settings;
};

} // namespace quintavo
