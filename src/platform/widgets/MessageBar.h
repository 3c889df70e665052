#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace quintavo {

// A problem the user must hear about, or a notice that offers something.
enum class MessageKind { problem, notice };

// A button beside a message; pressing it runs the function, then closes the message.
struct MessageAction {
    QString title;
    std::function<void()> triggered;
};

// A strip of messages that stay until the user closes them, at the edge of a
// screen: each row a sign, its text (wrapped, selectable with the mouse), its
// buttons and a close button. Up to maxVisible rows stand stacked, oldest
// first; later ones wait in turn and the last row says how many. The same
// text twice is shown once. Nothing in the bar takes keyboard focus, so a
// message arriving never takes the keys from the screen below it. The bar
// hides itself while it has nothing to say, so a layout gives its space back.
// Main thread only.
class MessageBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int maxVisible = 3;

    explicit MessageBar(QWidget* parent = nullptr);
    ~MessageBar() override;

    // Adds a message after those showing or waiting, unless the same text is
    // already there.
    void showMessage(const QString& text, MessageKind kind = MessageKind::problem,
                     const QList<MessageAction>& actions = {});
    // Closes a message, as its close button does; the first waiting one
    // takes its place.
    void dismiss(const QString& text);
    void dismissAll();

    // Every message not yet closed, the shown ones first.
    QStringList messages() const;
    // The messages that have a row now.
    QStringList visibleMessages() const { return messages().mid(0, maxVisible); }

signals:
    void messagesChanged();

private:
    struct Message {
        QString text;
        MessageKind kind;
        QList<MessageAction> actions;
    };

    void rebuild();
    QWidget* makeRow(const Message& message, qsizetype waiting);

    QList<Message> pending;
    QVBoxLayout* rows;
};

} // namespace quintavo
