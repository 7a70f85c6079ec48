// SPDX-License-Identifier: GPL-3.0-or-later
// The scenario file and its page-by-page reading.
#include "app/main_form.h"
#include "platform/cp932.h"
#include "platform/read_record.h"
#include "scenario/scenario_error.h"

namespace tess {

namespace {
// What one page can show is a few lines; a longer line or page (a damaged or hostile
// script) is shown cut, so laying it out never takes seconds or gigabytes. The file is
// read on past it as usual.
constexpr std::size_t kMaxLineBytes = 4096;
constexpr qsizetype kMaxPageChars = 65536;
}  // namespace

void MainForm::asReader(const std::function<void()>& body) {
    ++readerDepth_;
    try {
        body();
    } catch (const ScenarioError& e) {
        --readerDepth_;
        if (readerDepth_ > 0) throw;  // the outermost armed reader reports it
        ScenarioFileError(e.description());
        return;
    }
    --readerDepth_;
}

void MainForm::imgAhead_Click() {
    if (nextPartOfPage && !Ended && nextPartOfPage()) return;
    StoryStep step(*this);
    asReader([this] { readPages(false); });
}

void MainForm::readPages(bool appendOnly) {
    // "Continue" reads the next page; it is a loop here rather than a nested call, so a
    // long run of continuing commands costs no stack.
    bool unreported = false;
    auto report = [&] {
        if (unreported && !PageText.isEmpty()) emit pageShown(PageText);
        unreported = false;
    };
    for (;;) {
        if (!appendOnly && !PageText.isEmpty()) {
            report();
            pageVoice_.clear();
            PageText.clear();
            txtTell->clear();
        }
        if (!appendOnly) {
            pageLines_.clear();
            pageOffsets_.clear();
        }
        std::optional<QString> command;
        bool pageChanged = false;
        while (ScenarioFile && !ScenarioFile->atEnd()) {
            const std::uint64_t lineAt = ScenarioFile->position();
            const std::string_view raw = ScenarioFile->readLine();
            if (!raw.empty() && raw.front() == '.') {
                command = decodeCp932(raw.substr(1));
                break;
            }
            if (PageText.size() < kMaxPageChars) {
                PageText += decodeCp932(raw.substr(0, kMaxLineBytes)) + QStringLiteral("\r\n");
                pageChanged = true;
                pageLines_.push_back(ReadRecord::lineKey(lineAt, raw));
                pageOffsets_.push_back(lineAt);
            }
            if (!appendOnly) {
                Label1->setVisible(true);
                txtTell->setVisible(false);
            }
        }
        if (pageChanged) {
            txtTell->setPlainText(PageText);
            Label1->setText(PageText);
            unreported = true;
        }
        if (!command) {
            report();
            pageStopped_ = true;
            return;
        }
        if (RunCommand(*command) != After::Continue) {
            report();
            pageStopped_ = true;
            return;
        }
        appendOnly = false;
    }
}

void MainForm::NewGame_Click() {
    StoryStep step(*this);
    // From an extras room the story's screen is laid out first: the room's buttons, its
    // caption and its frame would otherwise stay over the story's text and take its keys.
    if (CGMode || SceneMode || MusicMode || AnimeMode) {
        CGMode = SceneMode = MusicMode = AnimeMode = LoadMode = TitleMode = false;
        CGFullView = false;
        GameMode = true;
        ModeSelect();
        Label2->setVisible(false);
        Label2->setEnabled(false);
        Shape1->setVisible(false);
        for (QWidget* w : {static_cast<QWidget*>(Picture1), static_cast<QWidget*>(Label1)}) {
            w->setVisible(true);
            w->setEnabled(true);
        }
    }
    ScenarioFile.reset();
    imgAhead->setShown(true);
    StopAllSound();
    txtTell->setVisible(false);
    show();
    StartScenario();
}

void MainForm::NewGameImage_Click() {
    StoryStep step(*this);
    if (LoadMode) {
        LoadSlot(1);
        return;
    }
    CGMode = SceneMode = MusicMode = LoadMode = false;
    TitleMode = false;
    GameMode = true;
    ModeSelect();
    imgAhead->setShown(true);
    StopAllSound();
    txtTell->setVisible(false);
    show();
    StartScenario();
}

void MainForm::StartScenario() {
    asReader([this] {
        auto path = folder_.find(QStringLiteral("datafile"));
        if (!path) throw ScenarioError::fileNotFound(QStringLiteral("datafile"));
        ScenarioFile = LineReader::open(*path);
        if (!ScenarioFile) throw ScenarioError::unreadable(QStringLiteral("datafile"));
        // Text left on the page from before is no line of this script.
        pageLines_.clear();
        pageOffsets_.clear();
        storyBegins();
        readPages(true);
    });
}

void MainForm::ScenarioFileError(const QString& description) {
    // Nothing else may run while the box is up or after it.
    Ended = true;
    media_.messageBox(tr("ファイルエラー"), description);
    ScenarioFile.reset();
    media_.endProgram();
}

}  // namespace tess
