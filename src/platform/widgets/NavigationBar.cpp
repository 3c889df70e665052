/*
 * Builds the bar from its Designer form, then on each show() rebuilds the left and right item
 * buttons from the top screen's actions and decides whether the back button shows and what it
 * says. It then gives both sides the same minimum width so the title stays centred. Each item
 * button follows its QAction through the action's changed signal. Tints come from the system
 * colour helpers and are applied again whenever the palette or the shared Appearance changes.
 */
#include "NavigationBar.h"

#include "Appearance.h"
#include "Screen.h"
#include "SymbolImages.h"
#include "SystemColors.h"
#include "ui_NavigationBar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

namespace quintavo {

namespace {

// Longer titles would crowd the bar; the back button then just says "Back".
constexpr int longestBackTitle = 12;
// Square icon size, in pixels, for every item button.
constexpr int itemIconSide = 22;

// Deletes an area's old buttons and empties their list. The area gets its horizontal layout on
// first use only, and later calls reuse it.
void clearArea(QWidget* area, QList<QToolButton*>& buttons) {
    qDeleteAll(buttons);
    buttons.clear();
    if (!area->layout()) {
        auto* layout = new QHBoxLayout(area);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(4);
    }
}

} // namespace

NavigationBar::NavigationBar(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::NavigationBar>()) {
    ui->setupUi(this);
    // A fixed height; setNavigationBarHidden animates the maximum height and afterwards restores
    // this fixed height.
    setFixedHeight(barHeight);
    QFont titleFont = ui->titleLabel->font();
    titleFont.setBold(true);
    ui->titleLabel->setFont(titleFont);
    ui->backButton->setText(tr("Back"));
    SymbolImages::apply(ui->backButton, QStringLiteral("chevron.left"), {17.0, SymbolWeight::semibold});
    connect(ui->backButton, &QToolButton::clicked, this, &NavigationBar::backRequested);
    // No item buttons exist yet, so this tints only the back button and the title.
    applyTint();
    ui->backButton->hide();
    // Appearance changes need both a new tint and a repaint, because paintEvent takes its
    // background and line colours from the system colour helpers.
    connect(&Appearance::shared(), &Appearance::changed, this, [this] {
        applyTint();
        update();
    });
}

NavigationBar::~NavigationBar() = default;

QString NavigationBar::title() const {
    return ui->titleLabel->text();
}

bool NavigationBar::isBackButtonShown() const {
    // isHidden reports the bar's own choice, even while the bar or its window is not on screen.
    return !ui->backButton->isHidden();
}

QString NavigationBar::backButtonText() const {
    return ui->backButton->text();
}

QToolButton* NavigationBar::buttonFor(QAction* action, QWidget* area) {
    auto* button = new QToolButton(area);
    button->setAutoRaise(true);
    button->setDefaultAction(action);
    // Text only when the action has no icon, icon only when it has one.
    button->setToolButtonStyle(action->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    button->setIconSize(QSize(itemIconSide, itemIconSide));
    button->setFocusPolicy(Qt::NoFocus);
    // A button that stands for an action follows the action's visibility and
    // keeps its text as the accessible name, even when it shows only an icon.
    auto follow = [button, action] {
        button->setVisible(action->isVisible());
        button->setAccessibleName(action->text());
        button->setToolButtonStyle(action->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    };
    follow();
    // The button is the context, so the connection ends when clearArea deletes the button.
    connect(action, &QAction::changed, button, follow);
    return button;
}

void NavigationBar::fillArea(QWidget* area, const QList<QAction*>& items, QList<QToolButton*>& buttons,
                             bool outermostFirst) {
    clearArea(area, buttons);
    for (QAction* action : items)
        buttons.append(buttonFor(action, area));
    // clearArea has made sure the area has a layout; the cast takes it to be the QHBoxLayout that
    // clearArea creates.
    auto* layout = static_cast<QHBoxLayout*>(area->layout());
    // Right items are added in reverse: for the list [A, B], B goes in first and A last, so A sits
    // at the bar's outer edge.
    if (outermostFirst) {
        for (auto it = buttons.crbegin(); it != buttons.crend(); ++it)
            layout->addWidget(*it);
    } else {
        for (QToolButton* button : buttons)
            layout->addWidget(button);
    }
    // An empty area is hidden, so it adds no width to its side.
    area->setVisible(!items.isEmpty());
}

void NavigationBar::show(Screen* top, Screen* previous) {
    ui->titleLabel->setText(top ? top->title() : QString());
    const QList<QAction*> left = top ? top->leftItems() : QList<QAction*>();
    fillArea(ui->leftItemsArea, left, leftItemButtons, false);
    fillArea(ui->rightItemsArea, top ? top->rightItems() : QList<QAction*>(), rightItemButtons, true);
    // Left items take the back button's place unless they supplement it.
    const bool back = previous && (left.isEmpty() || top->leftItemsSupplementBackButton());
    ui->backButton->setVisible(back);
    if (back) {
        const QString previousTitle = previous->title();
        // For example, "Settings" (8 characters) is shown as is, while a 16-character title or an
        // empty one becomes "Back".
        ui->backButton->setText(
            previousTitle.isEmpty() || previousTitle.size() > longestBackTitle ? tr("Back") : previousTitle);
    }
    // Tinted again after the rebuild, because the new buttons start with the default palette.
    applyTint();
    balanceSides();
}

void NavigationBar::balanceSides() {
    // Equal sides keep the title centred over the whole bar.
    ui->leftSide->setMinimumWidth(0);
    ui->rightSide->setMinimumWidth(0);
    // Minimums are cleared first so each side is measured afresh. If the left side wants 80 and
    // the right 120, both get 120.
    const int side = std::max(ui->leftSide->sizeHint().width(), ui->rightSide->sizeHint().width());
    ui->leftSide->setMinimumWidth(side);
    ui->rightSide->setMinimumWidth(side);
}

void NavigationBar::applyTint() {
    QPalette tinted = palette();
    // Button text is red and plain text uses the label colour, for the back button and every item
    // button alike.
    tinted.setColor(QPalette::ButtonText, systemRed());
    tinted.setColor(QPalette::WindowText, labelColor());
    ui->backButton->setPalette(tinted);
    for (QToolButton* button : leftItemButtons + rightItemButtons)
        button->setPalette(tinted);
    QPalette titlePalette = ui->titleLabel->palette();
    titlePalette.setColor(QPalette::WindowText, labelColor());
    ui->titleLabel->setPalette(titlePalette);
}

void NavigationBar::changeEvent(QEvent* event) {
    // A new style or application palette would replace the tints, so they are applied again.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        applyTint();
    QWidget::changeEvent(event);
}

// Secondary background fill, with a hairline along the bottom. The 0.5 offset centres the cosmetic
// pen on the last row of pixels.
void NavigationBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), secondarySystemBackground());
    painter.setPen(QPen(secondaryLabelColor(), 0));
    painter.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
}

} // namespace quintavo
