// The lesson screen's commands and navigation: the navigation bar buttons,
// favourite and completion, the info panel, the fills player, next and
// previous, the switch between the technique video and the kit, full-screen
// video and the key commands' enabling and titles. The rules that are not
// drawing are LessonCommandRules.
#include "LessonViewController.h"

#include "LessonVideoPane.h"

#include "catalogue/DataStore.h"
#include "catalogue/TextFormatting.h"
#include "lesson/DetailsViewController.h"
#include "PlayerCommands.h"
#include "practice/LessonCommandRules.h"
#include "platform/Bundle.h"
#include "platform/Console.h"
#include "platform/widgets/Hud.h"
#include "platform/widgets/NavigationBar.h"
#include "platform/widgets/Localization.h"
#include "platform/widgets/NavigationStack.h"
#include "platform/widgets/PanDirectionGestureRecognizer.h"
#include "platform/widgets/PushTransition.h"
#include "platform/widgets/SymbolImages.h"
#include "progress/ProgressStore.h"
#include "progress/StoreKeys.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QTextBrowser>
#include <QToolButton>

namespace quintavo {

namespace {

// Exact, case-sensitive match of the pattern's genre name against a Latin-1 literal; "Technique"
// here turns favourite and completion off.
bool isGenre(const Pattern& pattern, const char* name) {
    return pattern.genreName == QLatin1StringView(name);
}

// The action is parented to `parent`, so it goes when that goes; an empty symbol leaves it without
// an icon, which is how the fills button stays text only.
QAction* barButton(QObject* parent, const QString& symbol, const QString& text) {
    auto* action = new QAction(parent);
    action->setText(text);
    if (!symbol.isEmpty())
        action->setIcon(SymbolImages::icon(symbol, {17, SymbolWeight::bold}));
    return action;
}

} // namespace

// MARK: Navigation bar

void LessonViewController::installNavigationBarButtons() {
    favoriteButton = barButton(this, QStringLiteral("star.fill"), tr("Favorite"));
    connect(favoriteButton, &QAction::triggered, this, [this] { toggleFavorite(); });
    completeButton = barButton(this, QStringLiteral("checkmark.circle.fill"), tr("Completed"));
    connect(completeButton, &QAction::triggered, this, [this] { toggleCompletion(); });
    fillsButton = barButton(this, QString(), tr("Fills"));
    connect(fillsButton, &QAction::triggered, this, [this] { openFills(); });
    // The outlined symbol: at 1× the filled one's "i" closes up into a dot.
    infoButton = barButton(this, QStringLiteral("info.circle"), tr("Info"));
    // The button passes itself as the origin, which lets the info panel anchor its popover on the
    // toolbar button that carries this action.
    connect(infoButton, &QAction::triggered, this, [this] { showInfoPanel(infoButton); });
    setRightItems({fillsButton, completeButton, favoriteButton, infoButton});
    setLeftItemsSupplementBackButton(true);

    // The icons follow the store's signals and not the toggles below, so any change the store
    // reports redraws them.
    connect(&store, &ProgressStore::favoritesChanged, this, [this] { updateNavigationBarButtons(); });
    connect(&store, &ProgressStore::completionChanged, this, [this] { updateNavigationBarButtons(); });

    // Turning pages: a horizontal drag or two-finger swipe over the lesson
    // (the technique description included, which lies inside it).
    panRecognizer = new PanDirectionGestureRecognizer(PanDirection::horizontal, lessonView);
    connect(panRecognizer, &PanDirectionGestureRecognizer::updated, this,
            [this](PanDirectionGestureRecognizer* recognizer) { handlePanGesture(recognizer); });

}

// Gets the symbols and visibility from LessonCommandRules for this genre and the stored marks,
// then records the list position and refreshes the key commands, so every button refresh also does
// these two steps.
void LessonViewController::updateNavigationBarButtons() {
    const bool favorite = store.isFavorite(pattern);
    const bool complete = store.isComplete(pattern);
    const LessonCommandRules::NavigationBarState state =
        LessonCommandRules::navigationBarState(pattern.genreName, favorite, complete);
    favoriteButton->setIcon(SymbolImages::icon(state.favoriteSymbol, {17, SymbolWeight::bold}));
    favoriteButton->setVisible(state.favoriteShown);
    completeButton->setIcon(SymbolImages::icon(state.completeSymbol, {17, SymbolWeight::bold}));
    completeButton->setVisible(state.completeShown);
    infoButton->setVisible(state.infoShown);
    // Called on each refresh while the pattern is still in its list, so the last known place
    // survives if the pattern later leaves the favourites.
    rememberListPosition();
    updateCommands();
}

// MARK: Dismiss, then run again

bool LessonViewController::dismissPresentedThen(std::function<void()> again) {
    // Returns false and does nothing when no screen is presented. Otherwise it dismisses that
    // screen and returns true; `again` runs only after the dismissal and only if this controller
    // still exists. Callers return on true, so their action runs once, after the dismissal.
    if (presentedScreen() == nullptr)
        return false;
    QPointer<LessonViewController> self(this);
    dismiss(true, [self, again = std::move(again)] {
        if (self)
            again();
    });
    return true;
}

// MARK: Favourite and completion

void LessonViewController::toggleFavorite() {
    // Technique lessons have no favourite mark, so a key command that reaches here does nothing.
    if (isGenre(pattern, "Technique"))
        return;
    if (dismissPresentedThen([this] { toggleFavorite(); }))
        return;
    // The store appends or removes the first entry and says so.
    if (store.toggleFavorite(pattern) == FavoriteChange::added)
        Hud::show(this, localized("Added to Favorites"), HudAnimation::addedItem);
    else
        Hud::show(this, localized("Removed from Favorites"), HudAnimation::failure);
}

void LessonViewController::toggleCompletion() {
    if (isGenre(pattern, "Technique"))
        return;
    if (dismissPresentedThen([this] { toggleCompletion(); }))
        return;
    // The text is chosen from the mark before the toggle: an incomplete lesson shows "Completed",
    // then becomes complete.
    if (store.isComplete(pattern))
        Hud::show(this, localized("Marked as Incomplete"), HudAnimation::failure);
    else
        Hud::show(this, localized("Completed"), HudAnimation::success);
    // Flips the mark and says so.
    store.toggleComplete(pattern);
}

// MARK: Info panel

void LessonViewController::showInfoPanel(QAction* from) {
    // A guarded pointer: if the action is gone by the time the dismissal finishes, the rerun gets
    // null and falls back to the fixed anchor below.
    QPointer<QAction> origin(from);
    if (dismissPresentedThen([this, origin] { showInfoPanel(origin); }))
        return;
    auto* details = new DetailsViewController;
    details->setDetails(LessonCommandRules::infoPanelText(pattern));
    details->setPatternName(slashTimeSignatures(pattern.name()));
    PopoverAnchor anchor;
    // Only a call from the info action looks for the toolbar button whose default action it is;
    // any other origin uses the fallback.
    if (from != nullptr && from == infoButton && navigationStack() != nullptr) {
        for (QToolButton* button : navigationStack()->navigationBar()->rightButtons())
            if (button->defaultAction() == infoButton)
                anchor.widget = button;
    }
    if (anchor.widget == nullptr) {
        anchor.widget = this;
        // A 2×2 rect measured from the screen's right edge: at width 1000 it starts at x 803, y
        // 46.
        anchor.rect = QRect(width() - 197, 46, 2, 2);
    }
    details->presentAsPopover(this, anchor, true);
}

// MARK: Fills

void LessonViewController::openFills() {
    // Runs again once a presented screen has closed. A pattern with no fills list, or an empty
    // one, gets a HUD and nothing else.
    if (dismissPresentedThen([this] { openFills(); }))
        return;
    if (!pattern.fills || pattern.fills->isEmpty()) {
        Hud::show(this, localized("No fills for this groove"), HudAnimation::failure);
        return;
    }
    // The lesson stops before the request goes out, and the request carries the drummer's current
    // tempo.
    stopPlayback();
    emit fillsRequested(pattern, userTempo());
}

// MARK: Next and previous

void LessonViewController::goToNext() {
    showAdjacentPattern(pushTransition(TransitionSide::fromRight));
}

void LessonViewController::goToPrevious() {
    showAdjacentPattern(pushTransition(TransitionSide::fromLeft));
}

// The list that next and previous walk: the stored favourites when the screen was opened from
// them, otherwise the sub-genre's patterns. It is empty when the sub-genre is unknown.
QStringList LessonViewController::adjacentPatternList() const {
    if (isFavorites)
        return store.favorites();
    const SubGenre* subGenre = DataStore::shared().subGenreNamed(pattern.subGenreIdentifier);
    return subGenre ? subGenre->patternIdentifiers() : QStringList();
}

void LessonViewController::rememberListPosition() {
    // A pattern missing from the list leaves the earlier position in place.
    const qsizetype position = adjacentPatternList().indexOf(pattern.identifier);
    if (position >= 0)
        lastListPosition = position;
}

void LessonViewController::showAdjacentPattern(const PushTransition& transition) {
    // The push side picks the direction: fromLeft means previous, any other side means next.
    const auto direction = transition.side == TransitionSide::fromLeft ? LessonCommandRules::Direction::previous
                                                                        : LessonCommandRules::Direction::next;
    // The rules get the remembered list position as well as the current identifier.
    const std::optional<QString> target = LessonCommandRules::adjacentIdentifier(
        adjacentPatternList(), pattern.identifier, direction, lastListPosition);
    // With no neighbour, or an identifier the data store doesn't know, no transition runs.
    if (!target)
        return;
    const Pattern* next = DataStore::shared().patternNamed(*target);
    if (next == nullptr)
        return;
    // A copy of the pattern, so that the closure holds a value and not the store's pointer.
    const Pattern chosen = *next;
    transition.perform(lessonView, [this, chosen] {
        pattern = chosen;
        // The remembered position belonged to the old pattern, so it goes before the new UI is
        // built.
        lastListPosition.reset();
        stopPlayback();
        setupUI();
    });
}

void LessonViewController::handlePanGesture(PanDirectionGestureRecognizer* recognizer) {
    // Acts only when the gesture ends; the rules turn the horizontal travel and the view width
    // into a direction, or into nothing.
    if (recognizer->state() != GestureState::ended)
        return;
    const std::optional<LessonCommandRules::Direction> direction =
        LessonCommandRules::panDirection(recognizer->translation().x(), lessonView->width());
    if (direction == LessonCommandRules::Direction::previous)
        goToPrevious();
    else if (direction == LessonCommandRules::Direction::next)
        goToNext();
}

// MARK: Video and kit

void LessonViewController::showVideoPlayer() {
    videoPane->showVideo();
}

void LessonViewController::showDrumSet() {
    videoPane->showKit();
}

void LessonViewController::toggleVideoDrumSetView() {
    videoPane->toggle();
    // The button refresh also refreshes the key commands, which read the pane's state.
    updateNavigationBarButtons();
}

void LessonViewController::setVideoFullScreen(bool fullScreen) {
    // The bar hides, animated, only when the screen sits in a navigation stack.
    if (NavigationStack* stack = navigationStack())
        stack->setNavigationBarHidden(fullScreen, true);
    videoPane->setFullScreen(fullScreen);
}

// MARK: Presentation and layout

void LessonViewController::viewWillTransitionToSize() {
    // Popovers point at places that move with the size: never let one
    // outlive a size change. The first layout is no change.
    const QSize size = this->size();
    // lastSize starts out invalid, so the first layout counts as no change. A later move from
    // 800×600 to 1024×600 closes an open popover.
    const bool changed = lastSize.isValid() && size != lastSize;
    lastSize = size;
    if (changed && isPresentingPopover())
        dismiss(true);
}

void LessonViewController::stopPresentedPlayer() {
    // A player shown over this screen stops with it.
    if (presentedPlayer)
        presentedPlayer->stop();
}

// MARK: Commands

void LessonViewController::updateCommands() {
    // Without a command object there is nothing to update.
    if (screenCommands == nullptr)
        return;
    // Availability comes from the pattern and the video pane, state from the player and the store;
    // the command object turns both into enabling and titles.
    LessonCommandRules::Availability availability;
    availability.genreName = pattern.genreName;
    availability.hasFills = pattern.fills && !pattern.fills->isEmpty();
    availability.isVideoFullScreen = isVideoFullScreen;
    availability.hasVideo = videoPane->hasVideo();
    LessonCommandRules::CommandState state;
    state.isPlaying = practice->isPlaying();
    state.showDrumSetView = store.showDrumSetView();
    state.isComplete = store.isComplete(pattern);
    state.isFavorite = store.isFavorite(pattern);
    state.muteArray = practice->muteArray();
    screenCommands->update(availability, state);
}

} // namespace quintavo
