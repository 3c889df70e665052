#pragma once

#include "platform/widgets/Screen.h"

#include <memory>

namespace Ui {
class PracticeTimerView;
}

namespace quintavo {

class ProgressStore;
class UserSettings;

// The practice timer popup: "Practice Timer", the length ("Off" or "N min"),
// a stepper from 0 to 20 minutes and "Disable", which sets the length to 0
// and closes the popup 0.3 s later. It edits the store through a
// UserSettings of its own, made when the popup is, so it starts from the
// stored value.
class PracticeTimerView : public Screen {
    Q_OBJECT
public:
    explicit PracticeTimerView(ProgressStore& store, QWidget* parent = nullptr);
    ~PracticeTimerView() override;

    static QString valueText(qint64 minutes);
    void disable();

private:
    void showValue();

    std::unique_ptr<Ui::PracticeTimerView> ui;
    UserSettings* settings;
};

} // namespace quintavo
