#include "LessonScreens.h"

#include "catalogue/DataStore.h"
#include "platform/widgets/Screen.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quintavo {

namespace {

// Stands in for the lesson screen until it joins the build: shows the
// pattern's name and keeps what the shell reads back.
class InterimLessonScreen : public Screen {
public:
    InterimLessonScreen(const Pattern& pattern, bool isFavorites) : label(new QLabel(this)) {
        setObjectName(QStringLiteral("LessonViewController"));
        auto* layout = new QVBoxLayout(this);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
        show(pattern, isFavorites);
    }

    void show(const Pattern& shown, bool favorites) {
        pattern = &shown;
        isFavorites = favorites;
        setTitle(shown.name());
        label->setText(shown.name());
    }

    QLabel* label;
    const Pattern* pattern = nullptr;
    bool isFavorites = false;
};

} // namespace

namespace LessonScreens {

Screen* make(const Pattern& pattern, bool isFavorites) {
    return new InterimLessonScreen(pattern, isFavorites);
}

Screen* makeWithFirstPattern() {
    const DataStore& catalogue = DataStore::shared();
    return make(catalogue.genres.first().subGenres.first().patterns.first(), false);
}

bool isLesson(const Screen* screen) {
    return dynamic_cast<const InterimLessonScreen*>(screen) != nullptr;
}

std::optional<Shown> shown(const Screen* screen) {
    const auto* lesson = dynamic_cast<const InterimLessonScreen*>(screen);
    if (!lesson)
        return std::nullopt;
    return Shown{lesson->pattern, lesson->isFavorites};
}

void show(Screen* screen, const Pattern& pattern, bool isFavorites) {
    if (auto* lesson = dynamic_cast<InterimLessonScreen*>(screen))
        lesson->show(pattern, isFavorites);
}

Commands commands(Screen*) {
    return {};
}

} // namespace LessonScreens

} // namespace quintavo
