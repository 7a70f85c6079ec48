// SPDX-License-Identifier: GPL-3.0-or-later
// The player: one window over a game folder (app/folder_choice.h says which), on the
// command line of app/command_line.h.
#include "app/command_line.h"
#include "app/desktop_shell.h"
#include "app/notice.h"
#include "app/folder_choice.h"
#include "app/main_form.h"
#include "app/scaling.h"
#include "app/screenshot.h"
#include "app/text_pipe.h"
#include "comforts/accessibility.h"
#include "comforts/comforts.h"
#include "comforts/settings_window.h"
#include "app/translations.h"
#include "platform/game_folder.h"
#include "media_module/media_module.h"
#include "platform/after_first_paint.h"
#include "platform/deferred_media.h"
#include "platform/input/pad_input.h"
#include "platform/library_messages.h"
#include "platform/record_place.h"
#include "platform/trace.h"
#include "platform/tracing_media.h"
#include "translation/text_template.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QStandardPaths>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <optional>
#include <unistd.h>

namespace {

class FirstPaintQuit : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        return false;
    }
};

// Once the window has closed, the player is gone at once. The game's records were
// written while it played; what is left to end is the sound and movie layer, which may
// be waiting on a sound server that does not answer, a slow disk or a SoundFont still
// loading, and nothing is lost by not waiting for it: it is left running and the process
// ends, without the exit handlers that would wait for its threads. Armed with the event
// loop's status, it ends the process after everything else of main() has been torn down
// (it is made first), and at the latest kLimit after the loop has ended.
class LeaveWithoutWaiting {
public:
    static constexpr std::chrono::milliseconds kLimit{400};
    ~LeaveWithoutWaiting() {
        if (armed_) std::_Exit(status_);
    }
    int arm(int status) {
        armed_ = true;
        status_ = status;
        std::thread([status] {
            std::this_thread::sleep_for(kLimit);
            std::_Exit(status);
        }).detach();
        return status;
    }

private:
    bool armed_ = false;
    int status_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    LeaveWithoutWaiting leave;
    const tess::CommandLine options = tess::parseCommandLine({argv, argv + argc});
    if (options.outcome != tess::CommandLine::Outcome::Run) return tess::reportCommandLine(options);

    // Before anything Qt could print: its messages go to the trace at most. (The sound
    // and movie module routes FluidSynth's, GLib's and SDL's where it starts them.)
    tess::routeQtMessages();
    // A write past the user's file size limit fails like a full disk, with the old
    // record kept and a message, instead of killing the player.
    std::signal(SIGXFSZ, SIG_IGN);
    // A reader's tool that stops reading the page text, or a speech service that goes
    // away, is a failed write, not the end of the player.
    std::signal(SIGPIPE, SIG_IGN);
    // Which folder holds the game; a wrong one on the command line is answered before
    // there is any window.
    tess::FolderDecision start = tess::decideStart(options);
    if (start.kind == tess::FolderDecision::Kind::Refuse) {
        std::fputs(start.message.toLocal8Bit().constData(), stderr);
        return 2;
    }
    // The translators' template: the game's files are read, standard output written,
    // and nothing else; no window.
    if (options.extractText) {
        if (start.kind != tess::FolderDecision::Kind::Play) {
            std::fputs("tessaroon: --extract-text: give the game folder (GAMEFOLDER).\n", stderr);
            return 2;
        }
        std::error_code ec;
        if (const auto problem = tess::translation::extractText(std::filesystem::weakly_canonical(start.folder, ec), "-")) {
            std::fputs(QStringLiteral("tessaroon: --extract-text: %1\n").arg(*problem).toLocal8Bit().constData(), stderr);
            return 1;
        }
        return 0;
    }

    // A high-density screen scales the window by a whole factor, so pictures stay sharp.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::RoundPreferFloor);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessaroon"));
    // The compositor finds the menu entry (and its icon) by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tessaroon.Tessaroon"));
    // The player's own words in the desktop's language (built in: no disk), until a
    // translation of the game is chosen.
    tess::installPlayerLanguage(QString());

    if (start.kind == tess::FolderDecision::Kind::Ask) {
        // Qt's own dialog, in the user's language.
        tess::useQtTranslations();
        const auto picked = tess::askAndRemember(start);
        if (!picked) return 0;  // the player cancelled: nothing to say
        start.folder = *picked;
    }
    std::error_code ec;
    const std::filesystem::path root = std::filesystem::weakly_canonical(start.folder, ec);

    tess::GameFolder folder(root);
    const std::filesystem::path dataHome =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString();
    const auto ownFolder = tess::placeRecords(folder, dataHome);
    // Which text the reader has read, in the player's own folder for this game. (An
    // older "read.dat" knew pages by where the story waited, which moved with the sound
    // settings; it is left as it was and never read as this record.)
    tess::ReadRecord readRecord;
    if (ownFolder) readRecord = tess::ReadRecord(*ownFolder / tess::kReadHistoryFile);
    // Sound and movies come up in the background once the window has been painted; the
    // shell (message boxes, the beep, quitting) never waits for them. Never torn down:
    // see LeaveWithoutWaiting. The gamepads come with them, as input of their own.
    tess::LatePadInput pads;
    tess::DeferredMedia& device = *new tess::DeferredMedia(tess::realMediaModule(
        folder, options.soundFont ? std::optional(options.soundFont->path) : std::nullopt, &pads));
    tess::DesktopShell shell(device);
    tess::TracingMedia media(device, shell);
    // (Made before the window it serves, so that it outlives it.)
    std::optional<tess::TextPipe> pageLines;
    if (options.printText) pageLines.emplace(STDOUT_FILENO, STDERR_FILENO);
    // What a screen reader is told of the game's own controls, before the first of them
    // is made (Qt may ask about it at once and keeps the first answer).
    tess::installAccessibleControls();
    tess::MainForm form(folder, media);
    tess::followGameTranslation(form.translation());
    // Without its plugin the game plays on in silence; the player is told once, and why.
    tess::Notice mediaNotice(form);
    device.setUnavailableHandler([&mediaNotice](const QString& why) {
        tess::traceLine(QStringLiteral("media unavailable: ") + why);
        mediaNotice.show(QCoreApplication::translate("tess::Startup", "サウンドとムービーは使えません: ") + why, 10000);
    });
    // Keys, the wheel, skip, auto-advance, the backlog and the steps back.
    tess::Comforts comforts(form, tess::readAutoTiming(), &readRecord);
    comforts.listenToPads(pads);
    // The language the game is read in: the command line's for this run, else the one
    // chosen for this game before; read in the background.
    std::optional<tess::TranslationArgument> translation;
    if (options.translationFile) translation = tess::TranslationArgument{*options.translationFile, {}};
    else if (!options.translationLanguage.isEmpty()) translation = tess::TranslationArgument{{}, options.translationLanguage};
    comforts.translations().startWith(translation);
    device.startAfterFirstPaint(form.Picture1);
    // Qt's own texts (its message boxes' buttons) are not in the first window.
    tess::afterFirstPaint(form.Picture1, &form, [] { tess::useQtTranslations(); });
    tess::WindowScaling scaling(form, options.scale, options.fullScreen);
    // An answer to the command line, as its other answers, before the window is shown.
    if (!scaling.startNote().isEmpty()) std::fputs(scaling.startNote().toLocal8Bit().constData(), stderr);
    tess::Screenshots screenshots(form);
    tess::addSettingsItem(form, *form.config, comforts, &scaling);
    // A learner's pipe: each page's text as one line on standard output, and nothing else,
    // written by a thread of its own so that a reader who stops reading never stops us.
    if (pageLines) comforts.printPagesTo(*pageLines);
    scaling.show();
    // For measuring start-up: leave as soon as the window has been painted once.
    FirstPaintQuit quitter;
    if (qEnvironmentVariableIsSet("TESSAROON_QUIT_AFTER_FIRST_PAINT")) form.Picture1->installEventFilter(&quitter);
    return leave.arm(app.exec());
}
