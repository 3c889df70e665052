#include "MessageBar.h"

#include "SymbolImages.h"
#include "SystemColors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quintavo {

namespace {

QColor mixed(const QColor& base, const QColor& tint, qreal amount) {
    return QColor::fromRgbF(float(base.redF() + (tint.redF() - base.redF()) * amount),
                            float(base.greenF() + (tint.greenF() - base.greenF()) * amount),
                            float(base.blueF() + (tint.blueF() - base.blueF()) * amount));
}

} // namespace

MessageBar::MessageBar(QWidget* parent) : QWidget(parent), rows(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("MessageBar"));
    setFocusPolicy(Qt::NoFocus);
    // Its rows' wrapped text decides its height, and the screen below gives
    // way: a message that matters is never cut short. A fixed policy would
    // cap the height at the size hint, which is one line's.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(1);
    hide();
}

MessageBar::~MessageBar() = default;

void MessageBar::showMessage(const QString& text, MessageKind kind, const QList<MessageAction>& actions) {
    if (text.isEmpty() || messages().contains(text))
        return;
    pending.append({text, kind, actions});
    rebuild();
    emit messagesChanged();
}

void MessageBar::dismiss(const QString& text) {
    const auto removed = pending.removeIf([&](const Message& message) { return message.text == text; });
    if (removed == 0)
        return;
    rebuild();
    emit messagesChanged();
}

void MessageBar::dismissAll() {
    if (pending.isEmpty())
        return;
    pending.clear();
    rebuild();
    emit messagesChanged();
}

QStringList MessageBar::messages() const {
    QStringList texts;
    for (const Message& message : pending)
        texts.append(message.text);
    return texts;
}

void MessageBar::rebuild() {
    // A handful of rows at most, rebuilt whole: simpler than keeping rows in
    // step with the list, and messages come seldom.
    while (QLayoutItem* item = rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const qsizetype shown = std::min<qsizetype>(pending.size(), maxVisible);
    for (qsizetype i = 0; i < shown; ++i)
        rows->addWidget(makeRow(pending.at(i), i == shown - 1 ? pending.size() - shown : 0));
    setVisible(!pending.isEmpty());
}

QWidget* MessageBar::makeRow(const Message& message, qsizetype waiting) {
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("MessageBarRow"));
    row->setFocusPolicy(Qt::NoFocus);
    row->setAutoFillBackground(true);
    // A pale wash over the window colour, red for a problem and the
    // highlight's hue for a notice: it reads in light and dark without
    // shouting over the screen.
    QPalette palette = row->palette();
    const QColor base = palette.color(QPalette::Window);
    const bool dark = base.lightness() < 128;
    const QColor tint = message.kind == MessageKind::problem ? systemRed(dark) : QColor(0x0a, 0x84, 0xff);
    palette.setColor(QPalette::Window, mixed(base, tint, dark ? 0.30 : 0.16));
    row->setPalette(palette);

    auto* layout = new QHBoxLayout(row);
    const int margin = row->fontMetrics().height() / 2;
    layout->setContentsMargins(margin, margin / 2, margin / 2, margin / 2);

    auto* sign = new QLabel(row);
    const int iconSide = row->fontMetrics().height();
    const QStyle::StandardPixmap symbol =
        message.kind == MessageKind::problem ? QStyle::SP_MessageBoxWarning : QStyle::SP_MessageBoxInformation;
    sign->setPixmap(style()->standardIcon(symbol).pixmap(iconSide, iconSide));
    layout->addWidget(sign);

    auto* label = new QLabel(message.text, row);
    label->setObjectName(QStringLiteral("MessageBarText"));
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setFocusPolicy(Qt::NoFocus);
    // A new policy drops the height-for-width flag that word wrap set, and
    // without it the row keeps one line's height whatever the text needs.
    QSizePolicy textPolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    textPolicy.setHeightForWidth(true);
    label->setSizePolicy(textPolicy);
    layout->addWidget(label, 1);

    // The text is captured, not the row: the rows are rebuilt when one
    // closes, so a button never deletes itself inside its own click.
    const QString text = message.text;
    for (const MessageAction& action : message.actions) {
        auto* button = new QPushButton(action.title, row);
        button->setObjectName(QStringLiteral("MessageBarAction"));
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
        const std::function<void()> triggered = action.triggered;
        connect(
            button, &QPushButton::clicked, this,
            [this, text, triggered] {
                dismiss(text);
                if (triggered)
                    triggered();
            },
            Qt::QueuedConnection);
        layout->addWidget(button);
    }

    if (waiting > 0) {
        auto* more = new QLabel(tr("%n more", nullptr, int(waiting)), row);
        more->setObjectName(QStringLiteral("MessageBarWaiting"));
        more->setForegroundRole(QPalette::PlaceholderText);
        layout->addWidget(more);
    }

    auto* close = new QToolButton(row);
    close->setObjectName(QStringLiteral("MessageBarClose"));
    close->setFocusPolicy(Qt::NoFocus);
    close->setAutoRaise(true);
    close->setToolTip(tr("Close"));
    close->setAccessibleName(tr("Close message"));
    SymbolImages::apply(close, QStringLiteral("xmark"), {.pointSize = 11.0, .weight = SymbolWeight::regular},
                        palette.color(QPalette::WindowText));
    layout->addWidget(close);
    connect(close, &QToolButton::clicked, this, [this, text] { dismiss(text); }, Qt::QueuedConnection);
    return row;
}

} // namespace quintavo
