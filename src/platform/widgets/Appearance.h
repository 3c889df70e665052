#pragma once

#include <QObject>

class QWidget;

#include <optional>

namespace quintavo {

// Light or dark, as the screens see it. Qt 6.4 has no colour-scheme hint, so
// the appearance is read from the application palette (a window colour darker
// than mid-grey means dark) unless a user setting or a test forces one.
// Main thread only.
class Appearance : public QObject {
    Q_OBJECT

public:
    static Appearance& shared();

    bool isDark() const;

    // Forces light (false) or dark (true); nothing returns to the palette.
    void force(std::optional<bool> dark);
    std::optional<bool> forced() const { return forcedDark; }

signals:
    // The appearance changed: by the palette or by force.
    void changed(bool dark);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Appearance();
    void announceIfChanged();

    std::optional<bool> forcedDark;
    bool lastDark = false;
};

// Whether the widget is shown in the dark appearance: a forced appearance
// wins, else the widget's own palette decides (a window colour darker than
// mid-grey). Chooses between the light and the inverted notation picture.
bool isDarkAppearance(const QWidget* widget);

} // namespace quintavo
