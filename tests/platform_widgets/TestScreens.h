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

} // namespace quintavo
