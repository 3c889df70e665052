#pragma once

#include <QWidget>

class QPushButton;

namespace quintavo {

class JournalRecorder;

// The settings screen's row for the practice journal: what it is and a
// button that opens it over the settings.
class JournalSettingsSection : public QWidget {
    Q_OBJECT

public:
    explicit JournalSettingsSection(JournalRecorder& recorder, QWidget* parent = nullptr);

    QPushButton* openButton() const { return button; }
    // Presents the journal screen from the screen this row sits in.
    void openJournal();

private:
    JournalRecorder& recorder;
    QPushButton* button = nullptr;
};

} // namespace quintavo
