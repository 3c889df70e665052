/*
 * Builds an alert from a generated form. The constructor fills in the title and message, each
 * addAction appends a flat button and rebuilds the button layout, and every route to an action, by
 * click or by key, goes through choose, which lets only the first choice through.
 */
#include "AlertScreen.h"

#include "SystemColors.h"
#include "ui_AlertScreen.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

namespace quintavo {

namespace {

// Two actions stand side by side; more stand in a column, as on the platform
// the screens were designed for.
constexpr int mostActionsInARow = 2;

} // namespace

AlertScreen::AlertScreen(const QString& title, const QString& message, QWidget* parent)
    : Screen(parent), ui(std::make_unique<Ui::AlertScreen>()) {
    ui->setupUi(this);
    setTitle(title);
    ui->titleLabel->setText(title);
    // An empty title or message hides its label instead of leaving a blank gap.
    ui->titleLabel->setVisible(!title.isEmpty());
    QFont bold = ui->titleLabel->font();
    bold.setBold(true);
    ui->titleLabel->setFont(bold);
    ui->messageLabel->setText(message);
    ui->messageLabel->setVisible(!message.isEmpty());
    // Strong focus lets the alert receive Escape and Return in keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
}

AlertScreen::~AlertScreen() = default;

QString AlertScreen::message() const {
    return ui->messageLabel->text();
}

QPushButton* AlertScreen::buttonAt(int index) const {
    // QList::value gives a null pointer for an index out of range.
    return buttons.value(index);
}

void AlertScreen::addAction(const AlertAction& action) {
    alertActions.append(action);
    auto* button = new QPushButton(action.title, ui->actionsArea);
    button->setFlat(true);
    button->setAutoDefault(false);
    QFont font = button->font();
    font.setBold(action.style == AlertActionStyle::cancel);
    button->setFont(font);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText,
                     action.style == AlertActionStyle::destructive ? systemRed() : labelColor());
    button->setPalette(palette);
    // The index is taken before the append, so it matches the action's position in alertActions,
    // which grows in step with buttons.
    const int index = static_cast<int>(buttons.size());
    connect(button, &QPushButton::clicked, this, [this, index] { choose(index); });
    buttons.append(button);
    layOutButtons();
}

void AlertScreen::layOutButtons() {
    // A widget holds one layout, so the old one is deleted before a new one is installed; the
    // buttons stay children of actionsArea. Adding a third action, for example, switches from a
    // row to a column.
    delete ui->actionsArea->layout();
    const bool row = buttons.size() <= mostActionsInARow;
    auto* layout = new QBoxLayout(row ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, ui->actionsArea);
    layout->setContentsMargins(0, 8, 0, 0);
    for (QPushButton* button : buttons)
        layout->addWidget(button);
}

void AlertScreen::choose(int index) {
    // A second click while the alert fades out must not run a handler again.
    if (chosen || index < 0 || index >= alertActions.size())
        return;
    chosen = true;
    dismiss(true, alertActions[index].handler);
}

void AlertScreen::keyPressEvent(QKeyEvent* event) {
    auto firstOfStyle = [this](AlertActionStyle style) {
        for (int index = 0; index < alertActions.size(); ++index) {
            if (alertActions[index].style == style)
                return index;
        }
        return -1;
    };
    if (event->key() == Qt::Key_Escape) {
        // firstOfStyle gives -1 when no action has that style, and choose ignores -1, so the key
        // then does nothing.
        choose(firstOfStyle(AlertActionStyle::cancel));
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        choose(firstOfStyle(AlertActionStyle::normal));
        return;
    }
    Screen::keyPressEvent(event);
}

} // namespace quintavo
