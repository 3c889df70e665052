#pragma once

#include <QRectF>
#include <QWidget>

#include <optional>

namespace quintavo {

// The red bar that runs over the notation picture once per pattern cycle.
// It knows nothing of time: the lesson screen sets the fraction played.
class PlaybackProgressView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double barCycleCompletion READ barCycleCompletion WRITE setBarCycleCompletion)

public:
    explicit PlaybackProgressView(QWidget* parent = nullptr);

    double barCycleCompletion() const { return completion; }
    // Every write redraws, even of the same value.
    void setBarCycleCompletion(double barCycleCompletion);

    // Where the bar stands inside bounds, or nothing for a fraction outside 0…1.
    static std::optional<QRectF> markerRect(const QRectF& bounds, double barCycleCompletion);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double completion = -1.0;
};

} // namespace quintavo
