#pragma once

#include "platform/widgets/Screen.h"

#include <memory>

class QAction;
class QLabel;
class QPlainTextEdit;

namespace Ui {
class DetailsViewController;
}

namespace quintavo {

// A small panel about one pattern: its name beside a picture, and a text that
// scrolls. The opener sets the two strings before the panel appears; an "="
// in the text stands for a line break. Shown as a popover titled "Info" with
// a Done button. Main thread only.
class DetailsViewController : public Screen {
    Q_OBJECT

public:
    explicit DetailsViewController(QWidget* parent = nullptr);
    ~DetailsViewController() override;

    QString patternName() const { return name; }
    void setPatternName(const QString& patternName) { name = patternName; }
    QString details() const { return text; }
    void setDetails(const QString& details) { text = details; }

    // Presents the panel as a popover at the anchor, under its own navigation
    // bar with the title and the Done button. The presenter takes it over.
    void presentAsPopover(Screen* presenter, const PopoverAnchor& anchor, bool animated = true);

    QLabel* patternNameLabel() const;
    QLabel* image() const;
    QPlainTextEdit* textView() const;
    QAction* doneAction() const { return doneItem; }

    // "=" becomes a line break.
    static QString withLineBreaks(const QString& details);

public slots:
    void done();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void tintImage();
    void scrollTextToTop();

    std::unique_ptr<Ui::DetailsViewController> ui;
    QAction* doneItem = nullptr;
    QString name;
    QString text;
};

} // namespace quintavo
