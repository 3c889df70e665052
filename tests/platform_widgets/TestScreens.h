#pragma once

#include "platform/widgets/Screen.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quintavo {

// A screen with a label, named by its title, for the container tests.
class LabelScreen : public Screen {
    Q_OBJECT

public:
    explicit LabelScreen(const QString& title, QWidget* parent = nullptr) : Screen(parent) {
        setTitle(title);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(title, this));
    }
};

// A screen that answers `settings:` and counts it.
class SettingsAnsweringScreen : public LabelScreen {
    Q_OBJECT

public:
    using LabelScreen::LabelScreen;
    Q_INVOKABLE void settings(QObject* sender) {
        ++settingsCalls;
        lastSender = sender;
    }

    int settingsCalls = 0;
    QObject* lastSender = nullptr;
};

} // namespace quintavo
