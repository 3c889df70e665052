// The anchor of the start-up benchmark: a bare Qt program with one
// QMainWindow, which reports its first painted frame the way the program
// does (a task posted from the window's first expose runs after the widgets
// painted it). Whatever the machine's load, the program's start-up is
// measured as a multiple of this one's, started the same way in the same run.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>
#include <QWindow>

#include <cstdio>

namespace {

class FirstFrameReporter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = static_cast<QWindow*>(watched);
        if (event->type() == QEvent::Expose && window->isExposed()) {
            window->removeEventFilter(this);
            QTimer::singleShot(0, [] {
                std::puts("First frame painted");
                std::fflush(stdout);
            });
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("Quintavo")));
    window.resize(1280, 800);
    FirstFrameReporter reporter;
    window.winId();
    window.windowHandle()->installEventFilter(&reporter);
    window.show();
    return application.exec();
}
