// SPDX-License-Identifier: GPL-3.0-or-later
// The story's pages captured as the reader sees them, and brought back at once.
#include "app/main_form.h"
#include "pictures/transition_frames.h"
#include "scenario/scenario_error.h"

namespace tess {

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
    page.picture = pictureNow_;
    page.music = musicNow_;
    page.waveLoop = waveLoop_;
    page.loopMovie = Timer3.isActive() ? movieNow_ : QString();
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

    // A movie the page did not loop goes; the one it looped plays again. The sound
    // settings stand as the reader has them now: what they turn off does not start.
    if (!page.loopMovie.isEmpty() && page.loopMovie == movieNow_ && Timer3.isActive()) {
        // still looping: left as it is
    } else {
        Timer3.stop();
        if (!movieNow_.isEmpty()) {
            media_.movieCommand(QStringLiteral("Close"));
            movieNow_.clear();
        }
        if (!page.loopMovie.isEmpty()) {
            AVILoad(page.loopMovie);
            Timer3.start();
        }
    }
    Picture1->refresh();

    if (musicNow_ != page.music) {
        if (!musicNow_.name.isEmpty()) {
            MciSend(QStringLiteral("Stop MIDI1"));
            MciSend(QStringLiteral("Close MIDI1"));
            MidiOpen = false;
            musicNow_ = {};
        }
        if (!page.music.name.isEmpty() && BGMFlag == 1) {
            if (page.music.loop) SoundBGMLoop(page.music.name);
            else SoundBGM(page.music.name);
        }
    }
    if (musicNow_ == page.music) MidiOpen = page.midiOpen;

    if (waveLoop_ != page.waveLoop) {
        if (!page.waveLoop.isEmpty() && SEFlag == 1) SoundSELoop(page.waveLoop);
        else if (!waveLoop_.isEmpty()) StopWave();
    }
    return true;
}

void MainForm::replayVoice(const QString& name) {
    if (name.isEmpty() || Ended || VoiceFlag != 1) return;
    SoundSE(name);
}

}  // namespace tess
