// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo_game/translation.h"

#include "platform/seq_file.h"
#include "translation/layout.h"
#include "translation/script_text.h"
#include "translation/text_template.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>

#include <stdexcept>

namespace demo {
namespace {

// Each line of the story and each caption, then its English. A line that shows twice
// would say the same both times.
const char* const kEnglish[][2] = {
    {"海辺の町テッサルーンに、朝の光がさしこんだ。", "Morning light spilled into Tessaroon, a little town by the sea."},
    {"タルモは窓をあけて、潮の香りを吸いこんだ。", "Talmo opened her window and breathed in the smell of the tide."},
    {"窓辺で、貝がらの風鈴がちりんと鳴っている。", "By the window, the seashell wind chime went tinkle, tinkle."},
    {"「今日は、なんだかいいことがありそう」", "“Somehow I think something good will happen today.”"},
    {"トン、トン、トン。", "Knock, knock, knock."},
    {"だれかが玄関の扉をたたいている。", "Someone was knocking at the front door."},
    {"扉をあけると、郵便屋さんが手紙をさしだした。", "When she opened the door, the postman held out a letter."},
    {"「岬の灯台の、おじいさんからだよ」", "“It's from your grandfather at the lighthouse on the cape.”"},
    {"『かぜをひいて、しばらく町の病院にいる。", "‘I have caught a cold and must stay in the town hospital for a while."},
    {"　今夜は、漁の船がもどってくる日だ。", "  Tonight the fishing boats come home."},
    {"　灯台のあかりを、どうかたのんだよ』", "  Please, look after the lighthouse lamp for me.’"},
    {"タルモは手紙をたたんで、大きくうなずいた。", "Talmo folded the letter and gave a big nod."},
    {"「まかせて、おじいちゃん。わたしがともすね」", "“Leave it to me, Grandpa. I'll light it for you.”"},
    {"灯台のある岬へは、ふたつの道がある。", "Two roads lead to the cape where the lighthouse stands."},
    {"丘をまっすぐのぼる道と、浜辺をまわる道。", "One climbs straight over the hill; the other winds along the beach."},
    {"どちらの道を行こう？", "Which way should she go?"},
    {"丘の道をまっすぐのぼる", "Climb straight up the hill road"},
    {"浜辺をまわって行く", "Go the long way round by the beach"},
    {"浜辺におりると、波がよせてはかえしていた。", "Down on the beach, the waves rolled in and drew back again."},
    {"ざざあ……ざざあ……。", "Shhh... shhh..."},
    {"かもめが一羽、空をすべるように飛んでいく。", "A single gull glided across the sky."},
    {"「かもめさん、どこまで行くの？」", "“Mister Gull, how far are you going?”"},
    {"砂の上に、桜色の貝がらがひとつ光っていた。", "On the sand, a cherry-pink seashell was shining."},
    {"「きれい！　おじいちゃんへのおみやげにしよう」", "“How pretty! I'll take it to Grandpa as a present.”"},
    {"タルモは波打ちぎわにすわって、海をながめた。", "Talmo sat down at the water's edge and gazed at the sea."},
    {"よせる波、かえす波。いつまでも見ていられる。", "Waves coming in, waves going out. She could watch them forever."},
    {"気がつくと、海は金色にかがやいていた。", "Before she knew it, the sea was shining gold."},
    {"「いけない、もう夕方だ！」", "“Oh no, it's evening already!”"},
    {"遠くの岬で、灯台が夕日をあびて立っている。", "Far off on the cape, the lighthouse stood bathed in the setting sun."},
    {"もう少し浜辺を歩いていこうか。", "Should she walk along the beach a little longer?"},
    {"それとも、このまま灯台へいそごうか。", "Or should she hurry straight on to the lighthouse?"},
    {"もういちど浜辺を歩く", "Walk along the beach once more"},
    {"灯台へいそぐ", "Hurry to the lighthouse"},
    {"タルモは貝がらをにぎりしめて、坂道をかけだした。", "Clutching the seashell, Talmo ran up the slope."},
    {"灯台は、もうすぐそこだ。", "The lighthouse was close now."},
    {"丘の道には、白い花がいちめんに咲いていた。", "White flowers were blooming all over the hill road."},
    {"花たちが風にゆれて、手をふっているみたい。", "Swaying in the wind, they seemed to be waving at her."},
    {"「おじゃまします」", "“Hello! I'm coming in.”"},
    {"灯台の重い扉をたたいて、そっとあけた。", "She knocked on the heavy lighthouse door and eased it open."},
    {"らせん階段が、空にむかってぐるぐるとのびている。", "A spiral staircase wound round and round up toward the sky."},
    {"「いち、に、さん……」段をかぞえながらのぼった。", "“One, two, three...” She counted the steps as she climbed."},
    {"灯台のてっぺんにつくと、空はもう群青色だった。",
     "When she reached the top of the lighthouse, the sky was already deep blue."},
    {"大きなレンズが、しずかに夜を待っている。", "The great lens was quietly waiting for the night."},
    {"「おじいちゃん、見ててね」", "“Watch me, Grandpa.”"},
    {"タルモはマッチをすって、ランプに火をうつした。", "Talmo struck a match and lit the lamp."},
    {"ぱっと、まばゆい光があふれだした。", "All at once, a dazzling light poured out."},
    {"レンズがまわりはじめ、光が夜空へのびていく。", "The lens began to turn, and the light reached out into the night sky."},
    {"光の帯が、くるり、くるりと夜の海をてらす。", "Round and round, a band of light swept across the night sea."},
    {"ボォーッ……。遠くで汽笛が鳴った。", "Whoooo... A ship's whistle sounded far away."},
    {"船のあかりが、ひとつ、またひとつ港へもどってくる。",
     "One by one, the lights of the boats came back into the harbour."},
    {"タルモは手すりにもたれて、星の海と光の海を見た。",
     "Talmo leaned on the railing and looked out at the sea of stars and the sea of light."},
    {"「おかえりなさい、みんな」", "“Welcome home, everyone.”"},
    {"つぎの朝、タルモはおじいさんのおみまいに行った。", "The next morning, Talmo went to visit her grandfather."},
    {"「ゆうべのあかり、病室の窓からよく見えたよ」", "“I could see your light last night, clear as anything from my window.”"},
    {"「りっぱな灯台守だ」おじいさんはにっこり笑った。",
     "“You're a fine lighthouse keeper,” said her grandfather with a big smile."},
    {"タルモは、ほっぺたがあつくなった。", "Talmo felt her cheeks grow warm."},
    {"春になったら、ふたりで灯台にのぼろう。", "When spring comes, the two of them will climb the lighthouse together."},
    {"そう約束して、タルモは港の道を帰っていった。", "With that promise made, Talmo walked home along the harbour road."},
    {"～　おしまい　～", "~ The End ~"},
    // The album's title on a page of its own: the translator's page break.
    {"― タルモのアルバム ―", "— Talmo's Album —\n---page---"},
    {"春の朝。岬の道に、菜の花がゆれている。", "Spring morning. Yellow rape blossoms sway along the cape road."},
    {"春の昼。おじいさんと灯台の階段をのぼった。", "Spring noon. I climbed the lighthouse stairs with Grandpa."},
    {"春の夕方。花びらが、海へ舞っていく。", "Spring evening. Petals dance away over the sea."},
    {"春の夜。おぼろ月の下で、灯台がまたたく。", "Spring night. Under a hazy moon, the lighthouse twinkles."},
    {"夏の朝。入道雲が、灯台よりも高くのびる。", "Summer morning. Thunderclouds tower higher than the lighthouse."},
    {"夏の昼。浜辺で、貝がらを百こひろった。", "Summer noon. I picked up a hundred seashells on the beach."},
    {"夏の夕方。夕立のあとに、虹がかかった。", "Summer evening. After the shower, a rainbow appeared."},
    {"夏の夜。港の花火が、灯台をてらした。", "Summer night. Fireworks over the harbour lit up the lighthouse."},
    {"秋の朝。霧のなかで、汽笛が鳴る。", "Autumn morning. A ship's whistle sounds in the fog."},
    {"秋の昼。赤いとんぼが、手すりにとまった。", "Autumn noon. A red dragonfly landed on the railing."},
    {"秋の夕方。金色の海を、船が帰ってくる。", "Autumn evening. Boats come home across the golden sea."},
    {"秋の夜。虫の声と、波の音。", "Autumn night. Insects singing, and the sound of the waves."},
    {"冬の朝。岬は、まっ白な雪げしき。", "Winter morning. The cape is white with snow."},
    {"冬の昼。かもめが、風にむかって飛ぶ。", "Winter noon. Gulls fly into the wind."},
    {"冬の夕方。はやくも灯台に、あかりがともる。", "Winter evening. The lighthouse lamp is already lit."},
    {"冬の夜。星の海と、光の海。", "Winter night. A sea of stars, and a sea of light."},
    {"また春が来たら、いっしょにのぼろうね。", "When spring comes again, let's climb it together."},
};

}  // namespace

// Pairs every text entry the player's own extractor finds in the written datafile with English
// from kEnglish, then writes en.po from those entries, so it follows what the player itself
// extracts. It must run after writeStory, because it reads the file back from disk rather than
// using storyLines().
void writeTranslation(const QString& root) {
    // Keyed by the Japanese line, so a line that appears twice in the story finds the same English
    // both times. If kEnglish listed the same Japanese twice, insert would quietly keep the later
    // English.
    QHash<QString, QString> english;
    // Both columns are UTF-8 literals; decoding them here lets the lookups below compare decoded
    // text with each entry's text.
    for (const auto& pair : kEnglish) english.insert(QString::fromUtf8(pair[0]), QString::fromUtf8(pair[1]));
    // The file is reopened by path through the player's line reader, so the entries come from the
    // Shift-JIS bytes on disk and not from the UTF-8 source. QFile::encodeName turns the path into
    // the local 8-bit form that the std::string interface takes.
    auto script = tess::LineReader::open(QFile::encodeName(QDir(root).filePath("datafile")).toStdString());
    // A failed open means writeStory did not run or did not write the file.
    if (!script) throw std::runtime_error("datafile was not written");
    // Each entry carries its text and its line in datafile; the line is used only in the error
    // message below.
    const auto entries = tess::translation::scriptEntries(*script);
    // Collects the Japanese keys the story actually uses, for the reverse check after the loop.
    QSet<QString> used;
    for (const auto& e : entries) {
        // Every extracted entry must have English. Otherwise the run stops with the line number
        // and the untranslated text, so adding a story line without adding its pair to kEnglish
        // fails here.
        if (!english.contains(e.text))
            throw std::runtime_error(QStringLiteral("datafile line %1 has no English: %2").arg(e.line).arg(e.text).toStdString());
        // Insertions into a set, so a line shown twice counts once.
        used.insert(e.text);
    }
    // Reverse check: an entry in kEnglish whose Japanese never appears among the extracted entries
    // also stops the run, for example after a line is edited in kStory only. The message shows the
    // English because the key matched nothing.
    for (auto it = english.cbegin(); it != english.cend(); ++it)
        if (!used.contains(it.key()))
            throw std::runtime_error("an English line translates nothing of the story: " + it.value().toStdString());

    // mkpath also succeeds when the folder already exists; main's prepareFolder has already
    // removed any translations folder from an earlier run.
    if (!QDir(root).mkpath("translations")) throw std::runtime_error("cannot create translations/");
    // The path is built with '/' and resolved under root, then passed to the writer in the same
    // encoded form as the datafile path.
    const QString path = QDir(root).filePath("translations/en.po");
    // The lambda looks up each entry's English; the checks above make sure value() never falls
    // back to an empty default. The header fields are fixed strings, the timestamp included, so a
    // second run writes the same bytes again.
    const QString problem = tess::translation::writeTranslation(
        entries, [&](const tess::translation::ScriptEntry& e) { return english.value(e.text); },
        {QStringLiteral("en"), QStringLiteral("Tessaroon demo <tessaroon-player@tessaroon.invalid>"),
         QStringLiteral("English <tessaroon-player@tessaroon.invalid>"), QStringLiteral("2026-01-01 00:00+0000")},
        QFile::encodeName(path).toStdString());
    // The writer reports failure as a non-empty message rather than by throwing; here that message
    // is turned into an exception that carries the file's name, which main prints before it
    // returns 1.
    if (!problem.isEmpty()) throw std::runtime_error("translations/en.po: " + problem.toStdString());
}

}  // namespace demo
