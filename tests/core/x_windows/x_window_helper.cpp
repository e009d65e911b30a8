// A program that shows one window titled by its first argument, hides it again with "hidden",
// prints "ready" when its window exists, and runs until it is killed.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(argc > 1 ? QString::fromUtf8(argv[1]) : QStringLiteral("helper"));
    window.resize(200, 100);
    window.show();
    const bool hidden = argc > 2 && QByteArray(argv[2]) == "hidden";
    QTimer::singleShot(200, [&] {
        if (hidden) window.hide();
        std::printf("ready\n");
        std::fflush(stdout);
    });
    return app.exec();
}
