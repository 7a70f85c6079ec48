// SPDX-License-Identifier: GPL-3.0-or-later
// Save points, the six save slots and resuming.
#include "app/main_form.h"
#include "scenario/command_text.h"
#include "scenario/scenario_error.h"
#include "platform/seq_file.h"

namespace tess {

void MainForm::SaveDeal(const QString& text) {
    const auto v = wholeNumber(text);
    if (!v) throw ScenarioError::typeMismatch(QStringLiteral(".p ") + text);
    if (*v < -32768 || *v > 32767) throw ScenarioError::overflow(QStringLiteral(".p ") + text);
    SavePoint = static_cast<int16_t>(*v);
}

namespace {

QString slotFile(int n) { return QStringLiteral("save%1.dat").arg(n); }
}  // namespace

QString MainForm::slotCaption(int n) {
    // Full-width digits in Japanese.
    const QString digits = tr("１２３４５６", "the save slots' numbers, 1 to 6, as the menus show them");
    return digits.size() == 6 && n >= 1 && n <= 6 ? QString(digits[n - 1]) : QString(QChar(0xFF10 + n));
}

void MainForm::SaveSlot(int N) {
    const std::string line = printForm(SavePoint) + "\r\n";
    // The rewrite is atomic: when it fails the slot keeps what it held.
    if (!writeFileAtomically(folder_.recordForWriting(slotFile(N)), line)) {
        media_.messageBox(tr("セーブ"), tr("セーブ%1に保存できませんでした。\n%2 に書き込めません。")
                                                      .arg(slotCaption(N), slotFile(N)));
        return;
    }
    emit saved(tr("セーブ%1に保存しました").arg(slotCaption(N)));
}

std::optional<int16_t> MainForm::readSlot(int N) const {
    auto path = folder_.findRecord(slotFile(N));
    if (!path) return std::nullopt;
    auto bytes = readRecordBytes(*path);
    if (!bytes) return std::nullopt;
    FreeFormatReader in(*bytes);
    const auto v = in.readNumber();
    if (!v || *v < -32768 || *v > 32767) return std::nullopt;
    return static_cast<int16_t>(*v);
}

void MainForm::LoadSlot(int N) {
    // A slot that holds no save is reported before anything changes, so the player stays
    // where they were: on the title's load menu or in the story, with the music playing.
    StoryStep step(*this);
    const auto saved = readSlot(N);
    if (!saved) {
        media_.messageBox(tr("ロード"), tr("セーブ%1にはデータがありません。").arg(slotCaption(N)));
        return;
    }
    ScenarioFile.reset();
    CGMode = SceneMode = MusicMode = LoadMode = TitleMode = false;
    GameMode = true;
    ModeSelect();
    Loading = true;
    showPictureFile(QStringLiteral("\\data\\nowload.jpg"));
    StopAllSound();
    SavePoint = *saved;
    LoadPart();
    if (Ended) return;
    imgAhead->setShown(false);
    for (int i : {0, 1}) {
        lblSel[i]->setVisible(true);
        lblSel[i]->setEnabled(true);
    }
    txtTell->setVisible(false);
    Label1->setVisible(false);
    Loading = false;
}

void MainForm::LoadPart() {
    asReader([this] {
        auto path = folder_.find(QStringLiteral("datafile"));
        if (!path) throw ScenarioError::fileNotFound(QStringLiteral("datafile"));
        ScenarioFile = LineReader::open(*path);
        if (!ScenarioFile) throw ScenarioError::unreadable(QStringLiteral("datafile"));
        storyBegins();
        // The marker is plain ASCII, so lines are compared as bytes, undecoded; only the
        // first character, one or two bytes, is passed over.
        const std::string marker = "p " + std::to_string(SavePoint);
        while (!ScenarioFile->atEnd()) {
            const std::string_view line = ScenarioFile->readLine();
            if (line.empty()) continue;
            const unsigned char first = static_cast<unsigned char>(line.front());
            const size_t skip = ((first >= 0x81 && first <= 0x9F) || (first >= 0xE0 && first <= 0xFC)) && line.size() >= 2 ? 2 : 1;
            if (line.substr(skip) == marker) {
                readPages(false);
                return;
            }
        }
    });
}

void MainForm::LoadGameImage_Click() {
    if (LoadMode) {
        LoadSlot(2);
        return;
    }
    TitleMode = false;
    GameMode = false;
    LoadMode = true;
    ModeSelect();
}

}  // namespace tess
