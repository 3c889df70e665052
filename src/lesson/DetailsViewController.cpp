/*
 * Builds the pattern info panel from its interface file and fills it each time it is shown. The
 * name goes to the enlarged bold title label, the text has each "=" turned into a line break, and
 * the picture is tinted in the current label colour, again after every appearance change. After
 * showing, a zero-delay timer animates the text's scroll bar back to its top. Done dismisses the
 * panel, or the navigation stack that presentAsPopover wraps it in.
 */
#include "lesson/DetailsViewController.h"

#include "platform/widgets/Appearance.h"
#include "platform/widgets/NavigationBar.h"
#include "platform/widgets/NavigationStack.h"
#include "platform/widgets/SymbolImages.h"
#include "platform/widgets/SystemColors.h"
#include "ui_DetailsViewController.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTimer>

namespace quintavo {

namespace {

// The panel's own content size; presentAsPopover adds the navigation bar's height on top of it.
const QSize panelSize(360, 380);
constexpr int scrollMilliseconds = 250;

} // namespace

DetailsViewController::DetailsViewController(QWidget* parent)
    : Screen(parent), ui(std::make_unique<Ui::DetailsViewController>()) {
    ui->setupUi(this);
    setTitle(tr("Info"));
    doneItem = new QAction(tr("Done"), this);
    connect(doneItem, &QAction::triggered, this, &DetailsViewController::done);
    setRightItems({doneItem});
    setPreferredContentSize(panelSize);

    QFont bold = ui->patternNameLabel->font();
    bold.setBold(true);
    // The name is drawn at 1.2 times the label's point size, so 13 pt becomes 15.6 pt.
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    ui->patternNameLabel->setFont(bold);
    // The text sits on the panel's own background.
    ui->textView->viewport()->setAutoFillBackground(false);
    // Tinted once at construction so the label has a picture before any appearance change;
    // showEvent tints again once the label has its laid-out width.
    tintImage();
    connect(&Appearance::shared(), &Appearance::changed, this, &DetailsViewController::tintImage);
}

DetailsViewController::~DetailsViewController() = default;

QLabel* DetailsViewController::patternNameLabel() const {
    return ui->patternNameLabel;
}

QLabel* DetailsViewController::image() const {
    return ui->image;
}

QPlainTextEdit* DetailsViewController::textView() const {
    return ui->textView;
}

QString DetailsViewController::withLineBreaks(const QString& details) {
    QString converted = details;
    // Every "=" is replaced, so "A=B" comes back as two lines; a text without one comes back
    // unchanged.
    converted.replace(QLatin1Char('='), QLatin1Char('\n'));
    return converted;
}

void DetailsViewController::tintImage() {
    // The interface file names the picture; it takes the label colour, as
    // a template image does.
    const QString symbol = ui->image->property("symbolName").toString();
    // The symbol is drawn at three quarters of the label's width, so a 64-pixel label gets a
    // 48-point symbol.
    const int side = ui->image->width();
    const qreal ratio = devicePixelRatioF();
    QImage picture = SymbolImages::image(symbol, {qreal(side) * 0.75, SymbolWeight::regular},
                                         labelColor(isDarkAppearance(this)), ratio);
    ui->image->setPixmap(QPixmap::fromImage(picture));
}

void DetailsViewController::showEvent(QShowEvent* event) {
    Screen::showEvent(event);
    ui->patternNameLabel->setText(name);
    // The converted text is stored back, so after the first show details() returns it with line
    // breaks and no "=" left to convert.
    text = withLineBreaks(text);
    ui->textView->setPlainText(text);
    tintImage();
    // Once shown, the text is scrolled to its top.
    QTimer::singleShot(0, this, &DetailsViewController::scrollTextToTop);
}

void DetailsViewController::scrollTextToTop() {
    QScrollBar* bar = ui->textView->verticalScrollBar();
    // Already at the top: no animation is made.
    if (bar->value() == bar->minimum())
        return;
    auto* animation = new QPropertyAnimation(bar, "value", this);
    animation->setDuration(scrollMilliseconds);
    animation->setEndValue(bar->minimum());
    animation->setEasingCurve(QEasingCurve::OutCubic);
    // DeleteWhenStopped frees the animation after its 250 ms; the panel, as its parent, frees it
    // too if the panel goes first.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void DetailsViewController::done() {
    // Inside its own navigation bar the panel is presented as that stack.
    Screen* presented = navigationStack() ? static_cast<Screen*>(navigationStack()) : this;
    presented->dismiss(true);
}

void DetailsViewController::presentAsPopover(Screen* presenter, const PopoverAnchor& anchor, bool animated) {
    auto* stack = new NavigationStack(this);
    // The stack is sized for the panel plus the bar, so the panel keeps its 360 by 380 below the
    // bar.
    stack->setPreferredContentSize(preferredContentSize() + QSize(0, NavigationBar::barHeight));
    presenter->presentPopover(stack, anchor, animated);
}

} // namespace quintavo
