// SPDX-License-Identifier: GPL-3.0-or-later
// The soak run (`make soak`): the real player window over a copy of the demo game, with
// real sound (music looping), clicked by the program itself through every path of the
// story to its ending, then through every extras room, round after round. After each
// round it prints the process's memory, threads and open files; at the end it checks
// that nothing grew after the first round (memory by under 5 %, threads and files not
// at all).
#include "app/desktop_shell.h"
#include "app/main_form.h"
#include "comforts/comforts.h"
#include "platform/game_folder.h"
#include "platform/real_media.h"
#include "platform/tracing_media.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using tess::MainForm;

struct Usage {
    long rssKb = 0;
    int threads = 0;
    int files = 0;
};

int countEntries(const char* dir) {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
    return n;
}

Usage usage() {
    Usage u;
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    u.rssKb = resident * (sysconf(_SC_PAGESIZE) / 1024);
    u.threads = countEntries("/proc/self/task");
    u.files = countEntries("/proc/self/fd");
    return u;
}

// Lets the window run for `ms`: timers, painting, sound.
void run(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void click(QWidget* w, QPoint at = {}) {
    QTest::mouseClick(w, Qt::LeftButton, {}, at.isNull() ? w->rect().center() : at);
    run(30);
}

bool shown(QWidget* w) { return w->isVisible() && w->isEnabled(); }

// Pages through the story, taking `choices` in turn at each choice, until the title.
bool playStory(MainForm& form, const std::vector<int>& choices) {
    std::size_t next = 0;
    for (int step = 0; step < 2000; ++step) {
        if (std::getenv("SOAK_DEBUG") && step % 20 == 0)
            std::fprintf(stderr, "step %d title %d label %s\n", step, int(form.TitleMode),
                         form.Label1->text().left(20).toUtf8().constData());
        while (form.EffectKind != 0) run(20);  // a transition runs its course
        if (form.TitleMode) return true;
        if (shown(form.imgSel[0])) {  // the choice buttons show only with a choice
            click(form.lblSel[choices[next++ % choices.size()]]);
        } else if (shown(form.imgAhead)) {
            click(form.imgAhead);
        } else {
            run(50);
        }
    }
    return false;
}

void visitRooms(MainForm& form) {
    // Gallery: page on and back, open a picture and go back out.
    click(form.CGImage);
    click(form.CGGo);
    click(form.CGGo);
    click(form.CGBack);
    click(form.Picture1, {100, 100});
    run(200);
    click(form.SystemBack);
    click(form.SystemBack);
    // Music room: play two pieces, stop, back.
    click(form.MusicImage);
    click(form.MusicPlay);
    run(500);
    click(form.MusicGo);
    click(form.MusicPlay);
    run(500);
    click(form.MusicStop);
    click(form.SystemBack);
    // Movie room: each movie plays a while.
    click(form.AnimeImage);
    click(form.MusicPlay);
    run(1500);
    click(form.MusicGo);
    click(form.MusicPlay);
    run(1500);
    click(form.SystemBack);
    // Scene room: the second scene, replayed to its end.
    click(form.SceneImage);
    click(form.MusicGo);
    click(form.MusicPlay);
    playStory(form, {0});
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 20;
    if (argc < 2) {
        std::fprintf(stderr, "usage: soak DEMO_GAME [ROUNDS]\n");
        return 2;
    }
    QTemporaryDir copy;
    const QString demo = QString::fromLocal8Bit(argv[1]);
    std::filesystem::copy(demo.toStdString(), copy.path().toStdString(), std::filesystem::copy_options::recursive);
    // Every room open from the start.
    std::ofstream(std::filesystem::path(copy.path().toStdString()) / "endlist.dat") << "4\r\n1\r\n1\r\n1\r\n1\r\n";

    tess::GameFolder folder(copy.path().toStdString());
    tess::RealMedia devices(folder);
    tess::DesktopShell shell(devices);
    tess::TracingMedia media(devices, shell);
    MainForm form(folder, media);
    // As the player has them: the backlog keeps every page read.
    tess::Comforts comforts(form);
    form.show();
    std::fprintf(stderr, "waiting for the title\n");
    while (!shown(form.NewGameImage)) run(100);  // the startup notices, then the title

    std::vector<Usage> after;
    for (int round = 1; round <= rounds; ++round) {
        for (const std::vector<int>& path : {std::vector<int>{0, 0}, {0, 1}, {1, 0}, {1, 1}}) {
            std::fprintf(stderr, "round %d: story %d%d\n", round, path[0], path[1]);
            click(form.NewGameImage);
            if (!playStory(form, path)) {
                std::fprintf(stderr, "soak: round %d never reached the end of the story\n", round);
                return 1;
            }
        }
        std::fprintf(stderr, "round %d: rooms\n", round);
        visitRooms(form);
        run(300);
        after.push_back(usage());
        std::printf("round %2d: rss %ld kB, threads %d, open files %d\n", round, after.back().rssKb,
                    after.back().threads, after.back().files);
        std::fflush(stdout);
    }
    const Usage& first = after.front();
    const Usage& last = after.back();
    const double growth = 100.0 * double(last.rssKb - first.rssKb) / double(first.rssKb);
    std::printf("after round 1 to round %d: memory %+.1f %%, threads %+d, open files %+d\n", rounds, growth,
                last.threads - first.threads, last.files - first.files);
    const bool ok = growth < 5.0 && last.threads <= first.threads && last.files <= first.files;
    std::printf("soak: %s\n", ok ? "1 passed, 0 failed" : "0 passed, 1 failed");
    return ok ? 0 : 1;
}
