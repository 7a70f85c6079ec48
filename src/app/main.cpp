// The player: one window over a game folder (app/folder_choice.h says which).
#include "app/command_line.h"
#include "app/folder_choice.h"
#include "app/main_form.h"
#include "platform/game_folder.h"
#include "media_module/media_module.h"
#include "platform/deferred_media.h"
#include "platform/library_messages.h"
#include "platform/record_place.h"
#include "platform/tracing_media.h"

#include <QApplication>
#include <QEvent>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>
#include <filesystem>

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
    // Before anything Qt could print: its messages go to the trace at most. (The sound
    // and movie module routes FluidSynth's, GLib's and SDL's where it starts them.)
    tess::routeQtMessages();
    // Help, the version and mistakes are answered before there is any window.
    const tess::CommandLine commandLine = tess::parseCommandLine(argc, argv);
    if (const auto status = tess::answerOnTerminal(commandLine)) return *status;
    tess::FolderDecision start = tess::decideStart(commandLine);
    if (start.kind == tess::FolderDecision::Kind::Refuse) {
        std::fputs(start.message.toLocal8Bit().constData(), stderr);
        return 2;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessaroon"));

    if (start.kind == tess::FolderDecision::Kind::Ask) {
        const auto picked = tess::askAndRemember(start);
        if (!picked) return 0;  // the player cancelled: nothing to say
        start.folder = *picked;
    }
    std::error_code ec;
    const std::filesystem::path root = std::filesystem::weakly_canonical(start.folder, ec);

    tess::GameFolder folder(root);
    tess::placeRecords(folder, QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString());
    // Sound and movies come up in the background once the window has been painted.
    tess::DeferredMedia device(tess::realMediaModule(folder));
    tess::TracingMedia media(device);
    tess::MainForm form(folder, media);
    device.startAfterFirstPaint(form.Picture1);
    form.show();
    // For measuring start-up: leave as soon as the window has been painted once.
    FirstPaintQuit quitter;
    if (qEnvironmentVariableIsSet("TESSAROON_QUIT_AFTER_FIRST_PAINT")) form.Picture1->installEventFilter(&quitter);
    return app.exec();
}
