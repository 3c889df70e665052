#pragma once

#include <QString>
#include <QWidget>
#include <variant>

namespace quintavo {

// The animated icons a HUD can show instead of a symbol.
enum class HudAnimation { success, failure, addedItem };

// A short message over the middle of a window: a red icon of 100 points (a
// symbol, or a check, cross or plus that draws itself) above a line of text.
// It fades out by itself and never takes input; a new HUD in the same window
// replaces the one showing.
class Hud : public QWidget {
    Q_OBJECT

public:
    struct Timing {
        int drawMilliseconds = 350;
        int holdMilliseconds = 1500;
        int fadeMilliseconds = 400;
    };

    using Icon = std::variant<HudAnimation, QString>;

    static constexpr int mediaSide = 100;

    // Shows the HUD over the window of the given widget and returns it; it
    // deletes itself when it has faded out.
    static Hud* show(QWidget* inWindow, const QString& text, const Icon& icon, const Timing& timing);
    static Hud* show(QWidget* inWindow, const QString& text, const Icon& icon);

    QString text() const { return message; }
    Icon icon() const { return hudIcon; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Hud(QWidget* window, const QString& text, const Icon& icon);
    void centre();
    void run(const Timing& timing);

    QString message;
    Icon hudIcon;
    qreal drawProgress = 0.0;
};

} // namespace quintavo
