#include "platform/widgets/WheelGuard.h"

#include <QApplication>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace quintavo {
namespace {

// One notch of the wheel over the widget's middle.
void turnWheel(QWidget* widget) {
    const QPointF at = QRectF(widget->rect()).center();
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

// A tall page of settings in a scroll area; a spin box and a combo box added
// after the guard, as a settings page fills itself later.
TEST(WheelGuard, AWheelPassingOverASettingScrollsThePageInstead) {
    QScrollArea area;
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    area.setWidget(page);
    area.setWidgetResizable(true);
    guardWheel(&area);
    auto* latency = new QSpinBox;
    latency->setRange(0, 100);
    latency->setValue(20);
    auto* driver = new QComboBox;
    driver->addItems({QStringLiteral("pulseaudio"), QStringLiteral("alsa"), QStringLiteral("jack")});
    auto* focusHolder = new QSpinBox;
    layout->addWidget(focusHolder);
    layout->addWidget(latency);
    layout->addWidget(driver);
    layout->addSpacing(2000);
    area.resize(300, 300);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    area.activateWindow();
    focusHolder->setFocus();
    QApplication::processEvents();

    EXPECT_EQ(latency->focusPolicy(), Qt::StrongFocus) << "the wheel gives no focus";
    const int scrolled = area.verticalScrollBar()->value();
    turnWheel(latency);
    turnWheel(driver);
    EXPECT_EQ(latency->value(), 20);
    EXPECT_EQ(driver->currentIndex(), 0);
    EXPECT_GT(area.verticalScrollBar()->value(), scrolled) << "the page scrolls under the wheel";

    // Focused, a setting takes the wheel as usual.
    latency->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(latency->hasFocus());
    turnWheel(latency);
    EXPECT_NE(latency->value(), 20);
}

} // namespace
} // namespace quintavo
