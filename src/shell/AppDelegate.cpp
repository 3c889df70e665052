/*
 * Runs the launch steps in a set order: register defaults, write the bar switch, settle a forced
 * light or dark appearance, then install the style and palette, so the first palette already
 * reflects the forced choice. The style is Fusion wrapped in a proxy that replaces focus frames
 * with a red ring, adds that ring to focused push and tool buttons, and draws horizontal sliders
 * as a thin track with a round knob. The palette is rebuilt from the system colour helpers on
 * every appearance change; the slider and focus ring read the appearance themselves each time they
 * paint.
 */
#include "AppDelegate.h"

#include "practice/ClickSettings.h"

#include "ShellKeys.h"

#include "platform/KeyValueStore.h"
#include "platform/widgets/Appearance.h"
#include "platform/widgets/SystemColors.h"
#include "progress/ProgressStore.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleOptionSlider>
#include <QStyleFactory>

#include <algorithm>

namespace quintavo {

namespace {

// Window takes the secondary background while Base, used by editable fields, takes the main one.
// Red is button text, highlight and link colour, and visited links are red darkened by a factor of
// 1.2.
QPalette paletteFor(bool dark) {
    const QColor background = systemBackground(dark);
    const QColor secondary = secondarySystemBackground(dark);
    const QColor text = labelColor(dark);
    const QColor red = systemRed(dark);
    QPalette palette;
    palette.setColor(QPalette::Window, secondary);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::AlternateBase, secondary);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, dark ? QColor(0x2c, 0x2c, 0x2e) : QColor(0xf2, 0xf2, 0xf7));
    palette.setColor(QPalette::ButtonText, red);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, secondary);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, secondaryLabelColor(dark));
    palette.setColor(QPalette::Highlight, red);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, red);
    palette.setColor(QPalette::LinkVisited, red.darker(120));
    palette.setColor(QPalette::Light, dark ? QColor(0x48, 0x48, 0x4a) : Qt::white);
    palette.setColor(QPalette::Midlight, dark ? QColor(0x3a, 0x3a, 0x3c) : QColor(0xe5, 0xe5, 0xea));
    palette.setColor(QPalette::Mid, dark ? QColor(0x2c, 0x2c, 0x2e) : QColor(0xc7, 0xc7, 0xcc));
    palette.setColor(QPalette::Dark, dark ? QColor(0x1c, 0x1c, 0x1e) : QColor(0x8e, 0x8e, 0x93));
    palette.setColor(QPalette::Shadow, Qt::black);
    // Only the Disabled group is changed; the calls above set every colour group.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, secondaryLabelColor(dark));
    return palette;
}

// Fusion with the design's slider: a thin opaque track in the text colour
// (black on light, as the design's 2 × 2 black track image; black alone would
// vanish on the dark background) on both sides of a round handle.
class ShellStyle : public QProxyStyle {
public:
    // The proxy takes ownership of the Fusion style created here.
    ShellStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    // The keyboard's place is plain to see on every control: a red ring,
    // where Fusion draws a faint outline or nothing (flat tool buttons).
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        // Fusion's focus frame is never drawn; the ring replaces it outright.
        if (element == PE_FrameFocusRect) {
            drawFocusRing(painter, option->rect);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        // The bevel is drawn first, so the ring lies on top of it.
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element == CE_PushButtonBevel && (option->state & State_HasFocus))
            drawFocusRing(painter, option->rect);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
        // Vertical sliders and all other complex controls keep Fusion's drawing; only tool buttons
        // gain a ring afterwards.
        if (control != CC_Slider || !slider || slider->orientation != Qt::Horizontal) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            if (control == CC_ToolButton && (option->state & State_HasFocus))
                drawFocusRing(painter, option->rect);
            return;
        }
        const QRect groove = subControlRect(control, option, SC_SliderGroove, widget);
        const QRect handle = subControlRect(control, option, SC_SliderHandle, widget);
        const bool dark = Appearance::shared().isDark();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The track is 2 px tall, from y−1 to y+1, across the groove's full width; a disabled
        // slider uses the secondary label colour.
        const qreal y = groove.center().y();
        painter->fillRect(QRectF(groove.left(), y - 1.0, groove.width(), 2.0),
                          slider->state & State_Enabled ? labelColor(dark) : secondaryLabelColor(dark));
        // With the 24 by 24 handle from pixelMetric, side is 22; for a handle at left L,
        // QRect::center gives L+11, so the knob spans L+0.5 to L+22.5.
        const qreal side = std::min(handle.width(), handle.height()) - 2.0;
        const QRectF knob(handle.center().x() - side / 2.0 + 0.5, y - side / 2.0, side, side);
        painter->setPen(QPen(QColor(0, 0, 0, dark ? 120 : 50), 1.0));
        painter->setBrush(dark ? QColor(0xe5, 0xe5, 0xea) : Qt::white);
        painter->drawEllipse(knob);
        painter->restore();
    }

    // Inset by 1 px so the 2 px pen stays inside the control's rectangle.
    static void drawFocusRing(QPainter* painter, const QRect& rect) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(systemRed(Appearance::shared().isDark()), 2.0));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(rect).adjusted(1.0, 1.0, -1.0, -1.0), 4.0, 4.0);
        painter->restore();
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        // The same value for length and thickness gives a square handle, which the knob size above
        // relies on.
        if (metric == PM_SliderLength || metric == PM_SliderThickness)
            return 24;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

bool AppDelegate::didFinishLaunching(QApplication& application, ProgressStore& progress, KeyValueStore& store,
                                     const QString& appearance) {
    progress.registerDefaultSettings();
    // Written false on every launch, replacing whatever was stored before.
    ClickSettings(store).registerDefaults();
    // The audio session category of the phone platform has no counterpart
    // here: FluidSynth's driver always mixes with other programs' sound.
    store.setBool(ShellKey::barsApplyChromelessEverywhere, false);
    // The test is whether the optional holds a value, not the value itself, so a forced light
    // appearance (false) is applied as well.
    if (const auto dark = forcedDarkAppearance(appearance, store.object(QStringLiteral("appearance")).toString()))
        Appearance::shared().force(dark);
    applyAppearance(application);
    return true;
}

std::optional<bool> AppDelegate::forcedDarkAppearance(const QString& commandLineAppearance,
                                                      const QString& storedAppearance) {
    // An empty command-line value falls back to the stored one; any other unrecognised text, such
    // as "system" with "dark" stored, gives nullopt and the stored value is ignored.
    const QString choice = commandLineAppearance.isEmpty() ? storedAppearance : commandLineAppearance;
    if (choice == QLatin1String("dark"))
        return true;
    if (choice == QLatin1String("light"))
        return false;
    return std::nullopt;
}

void AppDelegate::applyAppearance(QApplication& application) {
    // QApplication takes ownership of the new style.
    QApplication::setStyle(new ShellStyle());
    auto apply = [] { QApplication::setPalette(paletteFor(Appearance::shared().isDark())); };
    apply();
    // With the application as context, the palette follows every appearance change for the
    // program's lifetime.
    QObject::connect(&Appearance::shared(), &Appearance::changed, &application, apply);
}

} // namespace quintavo
