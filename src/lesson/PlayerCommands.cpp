/*
 * Builds a practice screen's QActions from one fixed table of commands, titles and keys. Only the
 * commands the screen asks for are made, and they are kept in a map by command. The groups read
 * the table again, in its order, and pick out the actions that exist, each group taking a range of
 * LessonCommand values. update sets each action's enabled state, title and check from the rules,
 * and setWindowWide moves the keys between the screen and the whole window.
 */
#include "PlayerCommands.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QWidget>

namespace quintavo {

namespace {

// One row of the table holds a command, its untranslated title (marked for translation under the
// LessonViewController context) and its key.
struct CommandText {
    LessonCommand command;
    const char* title;
    QKeySequence shortcut;
};

const std::vector<CommandText>& commandTexts() {
    // The table is built once, on first use. Titles stay untranslated here and are translated when
    // an action is made or retitled.
    static const std::vector<CommandText> texts{
        {LessonCommand::playStop, QT_TRANSLATE_NOOP("LessonViewController", "Play/Stop"), QKeySequence(Qt::Key_Space)},
        {LessonCommand::incrementTempo, QT_TRANSLATE_NOOP("LessonViewController", "Increment Tempo"),
         QKeySequence(Qt::CTRL | Qt::Key_Equal)},
        {LessonCommand::decrementTempo, QT_TRANSLATE_NOOP("LessonViewController", "Decrement Tempo"),
         QKeySequence(Qt::CTRL | Qt::Key_Minus)},
        {LessonCommand::muteLeftHand, QT_TRANSLATE_NOOP("LessonViewController", "Left Hand"),
         QKeySequence(Qt::CTRL | Qt::Key_1)},
        {LessonCommand::muteLeftFoot, QT_TRANSLATE_NOOP("LessonViewController", "Left Foot"),
         QKeySequence(Qt::CTRL | Qt::Key_2)},
        {LessonCommand::muteRightFoot, QT_TRANSLATE_NOOP("LessonViewController", "Right Foot"),
         QKeySequence(Qt::CTRL | Qt::Key_3)},
        {LessonCommand::muteRightHand, QT_TRANSLATE_NOOP("LessonViewController", "Right Hand"),
         QKeySequence(Qt::CTRL | Qt::Key_4)},
        {LessonCommand::muteBass, QT_TRANSLATE_NOOP("LessonViewController", "Bass"), QKeySequence(Qt::CTRL | Qt::Key_5)},
        {LessonCommand::muteMetronome, QT_TRANSLATE_NOOP("LessonViewController", "Metronome"),
         QKeySequence(Qt::CTRL | Qt::Key_6)},
        {LessonCommand::toggleVideoDrumSet, QT_TRANSLATE_NOOP("LessonViewController", "Show Video"),
         QKeySequence(Qt::CTRL | Qt::Key_T)},
        {LessonCommand::next, QT_TRANSLATE_NOOP("LessonViewController", "Next"), QKeySequence(Qt::Key_Right)},
        {LessonCommand::previous, QT_TRANSLATE_NOOP("LessonViewController", "Previous"), QKeySequence(Qt::Key_Left)},
        {LessonCommand::showInfo, QT_TRANSLATE_NOOP("LessonViewController", "Show Info"),
         QKeySequence(Qt::CTRL | Qt::Key_I)},
        {LessonCommand::showFills, QT_TRANSLATE_NOOP("LessonViewController", "Show Fills"),
         QKeySequence(Qt::CTRL | Qt::Key_F)},
        {LessonCommand::toggleCompletion, QT_TRANSLATE_NOOP("LessonViewController", "Mark as Completed"),
         QKeySequence(Qt::CTRL | Qt::Key_D)},
        {LessonCommand::toggleFavorite, QT_TRANSLATE_NOOP("LessonViewController", "Add to Favorites"),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F)},
    };
    return texts;
}

} // namespace

PlayerCommands::PlayerCommands(const std::vector<LessonCommand>& commands, QWidget* screen)
    : QObject(screen), screen(screen) {
    // Menu order is the order of the table above.
    for (const CommandText& text : commandTexts()) {
        // Commands the screen did not ask for are skipped. A command listed twice in `commands`
        // still gets one action, because each table row is visited once.
        if (std::find(commands.begin(), commands.end(), text.command) == commands.end())
            continue;
        auto* action = new QAction(QCoreApplication::translate("LessonViewController", text.title), this);
        action->setShortcut(text.shortcut);
        // A key starts scoped to the screen and its children, so it only fires while focus is
        // inside that screen.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // Only commands that name a muted channel are checkable. Their check shows whether that
        // channel is muted.
        if (LessonCommandRules::mutedChannel(text.command))
            action->setCheckable(true);
        // The command is copied out so the lambda captures it by value.
        const LessonCommand command = text.command;
        connect(action, &QAction::triggered, this, [this, command] { emit triggered(command); });
        actions.emplace(command, action);
        // The action is added to the screen so its key works there. setWindowWide takes it off
        // again.
        screen->addAction(action);
    }
}

QAction* PlayerCommands::action(LessonCommand command) const {
    const auto found = actions.find(command);
    // Returns nullptr for a command this screen doesn't have.
    return found != actions.end() ? found->second : nullptr;
}

QList<QAction*> PlayerCommands::group(LessonCommand first, LessonCommand last) const {
    QList<QAction*> result;
    // Walks the table rather than the map, so the result comes out in menu order. Commands the
    // screen lacks are simply left out.
    for (const CommandText& text : commandTexts())
        if (text.command >= first && text.command <= last)
            if (QAction* found = action(text.command))
                result << found;
    return result;
}

QList<QAction*> PlayerCommands::player() const {
    return group(LessonCommand::playStop, LessonCommand::muteBass);
}

QList<QAction*> PlayerCommands::view() const {
    return group(LessonCommand::toggleVideoDrumSet, LessonCommand::showFills);
}

QList<QAction*> PlayerCommands::pattern() const {
    return group(LessonCommand::toggleCompletion, LessonCommand::toggleFavorite);
}

void PlayerCommands::update(const LessonCommandRules::Availability& availability,
                            const LessonCommandRules::CommandState& state) {
    // Every action the screen has is brought up to date from the rules in one pass.
    for (const auto& [command, action] : actions) {
        action->setEnabled(LessonCommandRules::isEnabled(command, availability));
        const LessonCommandRules::CommandLook look = LessonCommandRules::commandLook(command, state);
        // A null title keeps the action's current text. An empty `checked` leaves the check as it
        // is, which is how actions that aren't checkable pass through.
        if (look.title != nullptr)
            action->setText(QCoreApplication::translate("LessonViewController", look.title));
        if (look.checked)
            action->setChecked(*look.checked);
    }
}

void PlayerCommands::setWindowWide(bool windowWide) {
    for (const auto& [command, action] : actions) {
        // The scope is widened to the whole window while the menu bar holds the actions, and
        // narrowed back to the screen and its children otherwise.
        action->setShortcutContext(windowWide ? Qt::WindowShortcut : Qt::WidgetWithChildrenShortcut);
        // One QAction, one key: held by the menu bar, it leaves the screen so
        // that the key is never ambiguous.
        if (windowWide)
            screen->removeAction(action);
        else
            screen->addAction(action);
    }
}

} // namespace quintavo
