// SPDX-License-Identifier: GPL-3.0-or-later
// The story's pages captured as the reader sees them, and brought back at once.
#include "scenario/rollback.h"

#include "app/main_form.h"
#include "pictures/transition_frames.h"
#include "scenario/scenario_error.h"

namespace tess {

namespace {
constexpr int kWaveLoop = 9;  // played in the background, repeating
}  // namespace

MainForm::StoryStep::StoryStep(MainForm& form) : form_(form) {
    if (form_.stepDepth_++ == 0) form_.pageStopped_ = false;
}

MainForm::StoryStep::~StoryStep() {
    if (--form_.stepDepth_ > 0) return;
    const bool waiting = form_.pageStopped_ && form_.storyOpen();
    form_.pageStopped_ = false;
    if (waiting) emit form_.pageWaiting();
}

void MainForm::storyBegins() {
    pictureNow_ = PictureSource{};
    pictureNow_.assignedHeld = Picture1->picture();
    pictureNow_.area = PictureSource::Area::Held;
    pictureNow_.areaHeld = Picture1->image();
    pageVoice_.clear();
    choiceOnOffer_ = false;
    emit storyStarted();
}

PageState MainForm::capturePage() const {
    PageState page;
    page.position = ScenarioFile ? ScenarioFile->position() : 0;
    page.pageText = PageText;
    page.pageLines = pageLines_;
    page.lineOffsets = pageOffsets_;
    page.captionOffsets = captionOffsets_;
    page.shownText = Label1->text();
    page.textShown = Label1->isVisibleTo(this);
    page.tellShown = txtTell->isVisibleTo(this);
    // A transition still running ends with the button shown.
    page.aheadShown = imgAhead->isVisibleTo(this);
    page.choice = choiceOnOffer_;
    for (int i : {0, 1}) {
        page.choiceButtons[i] = imgSel[i]->isVisibleTo(this);
        page.captionShown[i] = lblSel[i]->isVisibleTo(this);
        page.captions[i] = lblSel[i]->text();
        page.choiceTarget[i] = ChoiceTarget[i];
    }
    page.savePoint = SavePoint;
    page.midiOpen = MidiOpen;
    page.loopMode = Timer3.isActive();
    page.picture = pictureNow_;
    page.media = mediaKept_.state();
    page.voice = pageVoice_;
    return page;
}

QImage MainForm::pictureFileForRestore(const QString& name) const {
    // The file was read when the page was first shown; should it have gone since, the
    // area goes black rather than the game ending over a look back.
    if (auto img = tryLoadPicture(name)) return *img;
    QImage black(kAreaWidth, kAreaHeight, QImage::Format_RGB32);
    black.fill(Qt::black);
    return black;
}

bool MainForm::restorePage(const PageState& page) {
    if (!storyOpen() || Loading) return false;

    // A transition under way is over: the page comes back as it was once it had ended.
    EffectKind = 0;
    EffectStep = 0;

    ScenarioFile->seek(page.position);
    PageText = page.pageText;
    pageLines_ = page.pageLines;
    pageOffsets_ = page.lineOffsets;
    captionOffsets_ = page.captionOffsets;
    txtTell->setPlainText(PageText);
    Label1->setText(page.shownText);
    Label1->setVisible(page.textShown);
    Label1->setEnabled(true);
    txtTell->setVisible(page.tellShown);
    imgAhead->setShown(page.aheadShown);
    choiceOnOffer_ = page.choice;
    for (int i : {0, 1}) {
        imgSel[i]->setShown(page.choiceButtons[i]);
        lblSel[i]->setText(page.captions[i]);
        lblSel[i]->setVisible(page.captionShown[i]);
        lblSel[i]->setEnabled(page.captionShown[i]);
        ChoiceTarget[i] = page.choiceTarget[i];
    }
    SavePoint = page.savePoint;
    pageVoice_ = page.voice;

    // The picture, from the files it came from.
    const PictureSource& source = page.picture;
    const QImage assigned =
        source.assignedFile.isEmpty() ? source.assignedHeld : pictureFileForRestore(source.assignedFile);
    Picture1->setPicture(assigned);
    if (source.area == PictureSource::Area::Buffered)
        Picture1->image() = asBuffer(pictureFileForRestore(source.areaFile));
    else if (source.area == PictureSource::Area::Held)
        Picture1->image() = source.areaHeld;
    pictureNow_ = source;

    restoreDevices(page);
    Picture1->refresh();
    return true;
}

// The devices are brought to what the page had, with as few requests as that takes:
// what already matches is left playing. Loop mode is the page's own, movie or none.
// What the page played once (a movie without loop mode, a sound) is not played again,
// and the sound settings stand as the reader has them now: what they turn off does not
// start.
void MainForm::restoreDevices(const PageState& page) {
    const MediaState now = mediaKept_.state();  // as it was: the requests below change it
    const MediaState& then = page.media;

    if (now.movieFile != then.movieFile) {
        if (!now.movieFile.isEmpty()) media_.movieCommand(QStringLiteral("Close"));
        if (page.loopMode && !then.movieFile.isEmpty()) PlayMovieFile(then.movieFile);
    }
    if (!page.loopMode) Timer3.stop();
    else if (!Timer3.isActive()) Timer3.start();

    const bool sameMusic = now.musicFile == then.musicFile && now.musicPlaying == then.musicPlaying;
    if (!sameMusic) {
        if (now.musicOpen()) {
            MciSend(QStringLiteral("Stop ") + now.musicAlias);
            MciSend(QStringLiteral("Close ") + now.musicAlias);
        }
        if (then.musicOpen() && BGMFlag == 1) {
            MciSend(QStringLiteral("Open \"") + then.musicFile + QStringLiteral("\" alias ") + then.musicAlias);
            if (then.musicPlaying)
                MciSend(QStringLiteral("Play ") + then.musicAlias +
                        (then.musicFromStart ? QStringLiteral(" from 0 notify") : QString()));
        }
    }
    // Whether the looping watch runs decides what the next music command sends.
    MidiOpen = page.midiOpen;

    if (now.waveLoop != then.waveLoop) {
        if (!then.waveLoop.isEmpty() && SEFlag == 1) {
            StopWave();
            media_.wave(then.waveLoop, kWaveLoop);
        } else if (!now.waveLoop.isEmpty()) {
            StopWave();
        }
    }
}

void MainForm::replayVoice(const QString& name) {
    if (name.isEmpty() || Ended || VoiceFlag != 1) return;
    SoundSE(name);
}

}  // namespace tess
