/*
 * Screens are added as pages of ui->pages, and each gets a checkable tool button in the bar. The
 * buttons sit in an exclusive button group whose ids are the page indexes, so a click selects by
 * index. items runs in parallel with the pages and buttons and is indexed the same way. Selection
 * changes, appearance changes and stack pushes all lead to refreshButtons, which recolours every
 * button, and refreshBarVisibility, which shows or hides the bar.
 */
#include "TabContainer.h"

#include "Appearance.h"
#include "NavigationStack.h"
#include "SystemColors.h"
#include "ui_TabContainer.h"

#include <QButtonGroup>
#include <QToolButton>

namespace quintavo {

namespace {

constexpr int tabIconSide = 26;

} // namespace

TabContainer::TabContainer(QWidget* parent)
    : Screen(parent), ui(std::make_unique<Ui::TabContainer>()), buttons(new QButtonGroup(this)) {
    ui->setupUi(this);
    buttons->setExclusive(true);
    // idClicked passes the button's id, which addTab sets to the page index.
    connect(buttons, &QButtonGroup::idClicked, this, &TabContainer::setSelectedIndex);
    // Symbol icons are rebuilt on an appearance change because the selected colour is the system
    // red of the moment.
    connect(&Appearance::shared(), &Appearance::changed, this, &TabContainer::refreshButtons);
}

TabContainer::~TabContainer() = default;

int TabContainer::addTab(Screen* screen, const TabItem& item) {
    const int index = ui->pages->addWidget(screen);
    items.append(item);
    auto* button = new QToolButton(ui->tabBar);
    button->setText(item.title);
    button->setAccessibleName(item.title);
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    button->setIconSize(QSize(tabIconSide, tabIconSide));
    button->setFocusPolicy(Qt::NoFocus);
    // The button id equals the page index, which setSelectedIndex and tabButtonAt rely on. Tabs
    // are only ever appended, so ids stay equal to indexes.
    buttons->addButton(button, index);
    ui->tabBar->layout()->addWidget(button);
    if (auto* stack = qobject_cast<NavigationStack*>(screen))
        connect(stack, &NavigationStack::topScreenChanged, this, &TabContainer::refreshBarVisibility);
    // The first tab becomes selected, which also refreshes the buttons. Later tabs leave the
    // selection as it is and only colour the new button.
    if (index == 0)
        setSelectedIndex(0);
    else
        refreshButtons();
    return index;
}

int TabContainer::count() const {
    return ui->pages->count();
}

Screen* TabContainer::screenAt(int index) const {
    return static_cast<Screen*>(ui->pages->widget(index));
}

TabItem TabContainer::itemAt(int index) const {
    return items.value(index);
}

QToolButton* TabContainer::tabButtonAt(int index) const {
    return static_cast<QToolButton*>(buttons->button(index));
}

int TabContainer::selectedIndex() const {
    return ui->pages->currentIndex();
}

Screen* TabContainer::selectedScreen() const {
    return static_cast<Screen*>(ui->pages->currentWidget());
}

void TabContainer::setSelectedIndex(int index) {
    if (index < 0 || index >= count())
        return;
    // Selecting the current tab again still refreshes the buttons and the bar, but emits no
    // signal.
    const bool changed = index != selectedIndex();
    ui->pages->setCurrentIndex(index);
    refreshButtons();
    refreshBarVisibility();
    if (changed)
        emit selectedIndexChanged(index);
}

void TabContainer::refreshButtons() {
    for (int index = 0; index < count(); ++index) {
        QToolButton* button = tabButtonAt(index);
        const bool selected = index == selectedIndex();
        button->setChecked(selected);
        // Icons are rebuilt each time with the colour baked in as the tint. A picture tab keeps
        // its own image, and only its title colour changes.
        const QColor color = selected ? systemRed() : QColor(142, 142, 147);
        const TabItem& item = items[index];
        button->setIcon(item.symbolName.isEmpty() ? item.image
                                                  : SymbolImages::icon(item.symbolName, item.symbol, color));
        QPalette palette = button->palette();
        palette.setColor(QPalette::ButtonText, color);
        button->setPalette(palette);
    }
}

void TabContainer::refreshBarVisibility() {
    auto* stack = qobject_cast<NavigationStack*>(selectedScreen());
    // The bar hides only when the selected tab is a navigation stack deeper than its root whose
    // top screen asks to hide it.
    const bool hide = stack && stack->count() > 1 && stack->topScreen()->hidesBottomBarWhenPushed();
    ui->tabBar->setVisible(!hide);
}

bool TabContainer::isTabBarHidden() const {
    return ui->tabBar->isHidden();
}

} // namespace quintavo
