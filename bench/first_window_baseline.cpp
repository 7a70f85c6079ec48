// SPDX-License-Identifier: GPL-3.0-or-later
// The least Qt program that maps the player's window: the same 662 x 601 client area
// under the same menu bar, and nothing else. It leaves as soon as the client area has
// been painted once, as the player does under TESSAROON_QUIT_AFTER_FIRST_PAINT=1, so
// bench_startup can hold the two against each other.
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>

namespace {

class FirstPaintQuit : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tessaroon"));
    for (const char* caption : {"システム", "設定"}) window.menuBar()->addMenu(QString::fromUtf8(caption));
    window.menuBar()->addAction(QStringLiteral("バージョン情報"));
    auto* client = new QWidget(&window);
    client->setFixedSize(662, 601);
    window.setCentralWidget(client);
    window.setFixedSize(662, 601 + window.menuBar()->sizeHint().height());
    FirstPaintQuit quitter;
    client->installEventFilter(&quitter);
    window.show();
    return app.exec();
}
