// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo_game/story.h"

#include "demo_game/common.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QMap>
#include <QSet>

#include <stdexcept>

namespace demo {
namespace {

// Talmo lights her grandfather's lighthouse. Commands stand before the text of their
// page, because most of them read on at once; a page that stays ends with .k, .y or a
// choice. Scene markers frame three choice-free stretches for the scene replay room:
// the morning letter (1-2), the beach (3-4) and the night at the lamp (5-6).
//
// Routes: the first choice jumps ahead to *tower or carries on along the beach. On the
// beach the second choice either walks the beach again (a jump back to *shore) or
// hurries on, and that route then jumps forward over the tower pages to *night.
// After the ending, an album of sixteen pages shows the lighthouse through the year.
const char* const kStory = R"STORY(.h 1
.c 1
.x midi\asa.mid
海辺の町テッサルーンに、朝の光がさしこんだ。
タルモは窓をあけて、潮の香りを吸いこんだ。
.k
.c 2
.r se\chime.wav
窓辺で、貝がらの風鈴がちりんと鳴っている。
「今日は、なんだかいいことがありそう」
.k
.c 3
.n se\door.wav
トン、トン、トン。
だれかが玄関の扉をたたいている。
.k
.c 4
扉をあけると、郵便屋さんが手紙をさしだした。
「岬の灯台の、おじいさんからだよ」
.k
.a 4
『かぜをひいて、しばらく町の病院にいる。
　今夜は、漁の船がもどってくる日だ。
　灯台のあかりを、どうかたのんだよ』
.k
.v voice\talmo1.wav
タルモは手紙をたたんで、大きくうなずいた。
「まかせて、おじいちゃん。わたしがともすね」
.k
.h 2
.c 6
灯台のある岬へは、ふたつの道がある。
丘をまっすぐのぼる道と、浜辺をまわる道。
どちらの道を行こう？
.k
.p 1
.c 6
.s
*tower
丘の道をまっすぐのぼる
Skip
浜辺をまわって行く
-
.*shore
.h 3
.c 7
.n se\nami.wav
浜辺におりると、波がよせてはかえしていた。
ざざあ……ざざあ……。
.k
.g avi\gull.AVI
かもめが一羽、空をすべるように飛んでいく。
「かもめさん、どこまで行くの？」
.k
.c 8
.v voice\talmo2.wav
砂の上に、桜色の貝がらがひとつ光っていた。
「きれい！　おじいちゃんへのおみやげにしよう」
.k
.l avi\wave.AVI
タルモは波打ちぎわにすわって、海をながめた。
よせる波、かえす波。いつまでも見ていられる。
.y midi\umi.mid
.k
.c 9
気がつくと、海は金色にかがやいていた。
「いけない、もう夕方だ！」
.k
.h 4
.c 10
遠くの岬で、灯台が夕日をあびて立っている。
もう少し浜辺を歩いていこうか。
それとも、このまま灯台へいそごうか。
.k
.p 2
.c 10
.s
*shore
もういちど浜辺を歩く
Skip
灯台へいそぐ
-
.c 11
タルモは貝がらをにぎりしめて、坂道をかけだした。
灯台は、もうすぐそこだ。
.k
.j *night
.*tower
.c 12
丘の道には、白い花がいちめんに咲いていた。
花たちが風にゆれて、手をふっているみたい。
.k
.c 13
.n se\door.wav
「おじゃまします」
灯台の重い扉をたたいて、そっとあけた。
.k
.b 13
らせん階段が、空にむかってぐるぐるとのびている。
「いち、に、さん……」段をかぞえながらのぼった。
.k
.*night
.h 5
.c 15
灯台のてっぺんにつくと、空はもう群青色だった。
大きなレンズが、しずかに夜を待っている。
.y midi\yoru.mid
.c 16
.v voice\talmo3.wav
「おじいちゃん、見ててね」
タルモはマッチをすって、ランプに火をうつした。
.k
.d 16
ぱっと、まばゆい光があふれだした。
レンズがまわりはじめ、光が夜空へのびていく。
.k
.c 18
光の帯が、くるり、くるりと夜の海をてらす。
.k
.c 19
.n se\fue.wav
ボォーッ……。遠くで汽笛が鳴った。
船のあかりが、ひとつ、またひとつ港へもどってくる。
.k
.c 20
タルモは手すりにもたれて、星の海と光の海を見た。
「おかえりなさい、みんな」
.k
.h 6
.c 21
つぎの朝、タルモはおじいさんのおみまいに行った。
「ゆうべのあかり、病室の窓からよく見えたよ」
.k
.c 22
「りっぱな灯台守だ」おじいさんはにっこり笑った。
タルモは、ほっぺたがあつくなった。
.k
.c 23
春になったら、ふたりで灯台にのぼろう。
そう約束して、タルモは港の道を帰っていった。
.k
.c 24
.f 1
.f 2
.f 3
.f 4
～　おしまい　～
.k
.c 25
― タルモのアルバム ―
春の朝。岬の道に、菜の花がゆれている。
.k
.c 26
春の昼。おじいさんと灯台の階段をのぼった。
.k
.c 27
春の夕方。花びらが、海へ舞っていく。
.k
.c 28
春の夜。おぼろ月の下で、灯台がまたたく。
.k
.c 29
夏の朝。入道雲が、灯台よりも高くのびる。
.k
.c 30
夏の昼。浜辺で、貝がらを百こひろった。
.k
.c 31
夏の夕方。夕立のあとに、虹がかかった。
.k
.c 32
夏の夜。港の花火が、灯台をてらした。
.k
.c 33
秋の朝。霧のなかで、汽笛が鳴る。
.k
.c 34
秋の昼。赤いとんぼが、手すりにとまった。
.k
.c 35
秋の夕方。金色の海を、船が帰ってくる。
.k
.c 36
秋の夜。虫の声と、波の音。
.k
.c 37
冬の朝。岬は、まっ白な雪げしき。
.k
.c 38
冬の昼。かもめが、風にむかって飛ぶ。
.k
.c 39
冬の夕方。はやくも灯台に、あかりがともる。
.k
.c 40
冬の夜。星の海と、光の海。
また春が来たら、いっしょにのぼろうね。
.k
.E)STORY";

// Titles of the scene replay room, one per pair of scene markers.
const QStringList kSceneTitles = {QStringLiteral("朝の手紙"), QStringLiteral("浜辺の午後"), QStringLiteral("灯台の夜")};

// Every command letter the player understands; the demo uses each at least once.
const QString kCommandLetters = QStringLiteral("klgabcdvnrxyjsfphE");

// A list file: the count, then one quoted title per line.
QByteArray listFile(const QStringList& titles) {
    QStringList lines{QString::number(titles.size())};
    for (const QString& t : titles) lines << u'"' + t + u'"';
    return crlfLines(lines);
}

[[noreturn]] void fail(int lineNo, const QString& why) {
    throw std::runtime_error(QStringLiteral("datafile line %1: %2").arg(lineNo).arg(why).toStdString());
}

}  // namespace

QStringList storyLines() { return QString::fromUtf8(kStory).split(u'\n'); }

void writeStory(const QString& root) { writeFile(root, "datafile", crlfLines(storyLines())); }

void writeRecords(const QString& root) {
    QStringList cg{QString::number(kPictureCount)};
    for (int i = 0; i < kPictureCount; ++i) cg << "#FALSE#";
    writeFile(root, "cgmode.dat", crlfLines(cg));
    writeFile(root, "endlist.dat", crlfLines({"4", "0", "0", "0", "0"}));
    writeFile(root, "state.dat", QByteArray(" 1 \r\n 1 \r\n 1 \r\n"));
}

void writeLists(const QString& root, const QStringList& musicTitles, const QStringList& movieTitles) {
    writeFile(root, "list.dat", listFile(musicTitles));
    writeFile(root, "Scenelist.dat", listFile(kSceneTitles));
    writeFile(root, "animelist.dat", listFile(movieTitles));
}

void checkGame(const QString& root) {
    // The story must survive the trip through Shift-JIS unchanged.
    QFile data(QDir(root).filePath("datafile"));
    if (!data.open(QIODevice::ReadOnly)) throw std::runtime_error("datafile was not written");
    const QStringList lines = storyLines();
    if (data.readAll() != crlfLines(lines)) throw std::runtime_error("datafile differs from the story");

    // Labels first, so jumps in either direction can be checked.
    QSet<QString> labels;
    for (const QString& line : lines)
        if (line.startsWith(u'.') && line.size() > 1 && !kCommandLetters.contains(line[1]))
            labels.insert(line.mid(1));

    // The text window is 645 pixels wide and shows three lines of 24-pixel text.
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPixelSize(24);
    const QFontMetrics metrics(font);

    QSet<QChar> lettersUsed;
    QList<int> sceneMarkers;
    QSet<int> endings;
    int textLines = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const int lineNo = i + 1;
        if (!line.startsWith(u'.')) {
            if (++textLines > 3) fail(lineNo, "a page holds more than three lines");
            if (metrics.horizontalAdvance(line) > 640) fail(lineNo, "the line is wider than the text window");
            continue;
        }
        textLines = 0;
        if (line.size() < 2 || !kCommandLetters.contains(line[1])) continue;  // page end or label
        const QChar letter = line[1];
        const QString arg = line.mid(3);
        lettersUsed.insert(letter);

        auto needFile = [&](const QString& name) {
            if (!QFileInfo::exists(QDir(root).filePath(QString(name).replace(u'\\', u'/'))))
                fail(lineNo, "no file " + name);
        };
        auto needPicture = [&](int n) {
            if (n < 1 || n > kPictureCount) fail(lineNo, "no picture " + QString::number(n));
            needFile(QStringLiteral("data\\%1.jpg").arg(n, 3, 10, QChar(u'0')));
        };
        auto needTarget = [&](const QString& target) {
            if (target != u"Skip" && !labels.contains(target)) fail(lineNo, "no label " + target);
        };

        switch (letter.unicode()) {
        case 'c': needPicture(arg.toInt()); break;
        case 'a': case 'b': case 'd': needPicture(arg.toInt()); needPicture(arg.toInt() + 1); break;
        case 'g': case 'l': case 'v': case 'n': case 'r': case 'x': case 'y': needFile(arg); break;
        case 'j': needTarget(arg); break;
        case 'f': endings.insert(arg.toInt()); break;
        case 'h': sceneMarkers << arg.toInt(); break;
        case 's':
            // A save point just before the choice, with only the choice's picture between,
            // puts a loaded game back in front of it with that picture on screen.
            if (i < 2 || !lines[i - 2].startsWith(u".p ") || !lines[i - 1].startsWith(u".c "))
                fail(lineNo, "choice without a save point and its picture before it");
            if (i + 5 >= lines.size()) fail(lineNo, "choice block cut short");
            needTarget(lines[i + 1]);
            needTarget(lines[i + 3]);
            i += 5;  // the block is read raw
            break;
        default: break;
        }
    }
    for (QChar c : kCommandLetters)
        if (!lettersUsed.contains(c)) throw std::runtime_error("the story never uses ." + QString(c).toStdString());
    if (sceneMarkers != QList<int>{1, 2, 3, 4, 5, 6}) throw std::runtime_error("scene markers are not 1 to 6 in order");
    if (endings != QSet<int>{1, 2, 3, 4}) throw std::runtime_error("the story does not reach all four endings");
    if (lines.last() != u".E") throw std::runtime_error("the story does not end with .E");
}

}  // namespace demo
