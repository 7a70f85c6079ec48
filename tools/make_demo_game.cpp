// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a small but complete demo game into the folder given as the only argument:
// the story "datafile" and its English translation, pictures, buttons, music, sounds,
// movies, records and room lists.
// Every byte comes from this program, and a second run writes the same bytes again.

#include "demo_game/movies.h"
#include "demo_game/music.h"
#include "demo_game/pictures.h"
#include "demo_game/sounds.h"
#include "demo_game/story.h"
#include "demo_game/translation.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSet>

#include <cstdio>
#include <exception>
#include <stdexcept>

namespace {

// Clears what an earlier run (or a play session, which adds save slots and updates the
// records) left behind, without touching anything else the folder may hold. Names are
// compared without regard to case, as the player finds them.
void prepareFolder(const QString& root) {
    if (!QDir().mkpath(root)) throw std::runtime_error("cannot create " + root.toStdString());
    static const QSet<QString> generated = {
        "data", "midi", "se", "voice", "avi", "translations",
        "datafile", "cgmode.dat", "endlist.dat", "state.dat", "list.dat", "scenelist.dat", "animelist.dat",
        "save1.dat", "save2.dat", "save3.dat", "save4.dat", "save5.dat", "save6.dat",
    };
    const QDir dir(root);
    for (const QFileInfo& entry : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        if (!generated.contains(entry.fileName().toLower())) continue;
        const bool removed = entry.isDir() && !entry.isSymLink() ? QDir(entry.filePath()).removeRecursively()
                                                                  : QFile::remove(entry.filePath());
        if (!removed) throw std::runtime_error("cannot remove " + entry.filePath().toStdString());
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Drawing text needs a GUI application, but never a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_demo_game OUTPUT_FOLDER\n");
        return 2;
    }
    const QString root = QFile::decodeName(argv[1]);
    try {
        prepareFolder(root);
        demo::writeStory(root);
        demo::writeTranslation(root);
        demo::writeRecords(root);
        const QStringList music = demo::writeMusic(root);
        const QStringList movies = demo::writeMovies(root);
        demo::writeLists(root, music, movies);
        demo::writeSounds(root);
        demo::writeEventPictures(root);
        demo::writeScreens(root);
        demo::writeButtons(root);
        demo::writeEnglishButtons(root);
        demo::checkGame(root);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_demo_game: %s\n", e.what());
        return 1;
    }
    return 0;
}
