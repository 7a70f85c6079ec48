// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one main window of the game. Its members are the shared state (FormState) and the
// controls under the names the game gives them; its member functions are the event
// handlers and procedures, each defined in the folder of its subsystem.

#include "translation/active_translation.h"
#include "app/form_state.h"
#include "scenario/rollback.h"
#include "app/widgets.h"
#include "platform/game_folder.h"
#include "platform/media.h"
#include "platform/media_state.h"

#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <array>
#include <functional>
#include <optional>
#include <vector>

class QAction;
class QMenu;

namespace tess {

class AboutBox;

class MainForm : public QMainWindow, public FormState {
    Q_OBJECT
public:
    // The window reads and writes the game in `folder` and speaks to the outside world
    // through `media`. Form_Load runs before the constructor returns.
    MainForm(const GameFolder& folder, Media& media, QWidget* parent = nullptr);
    ~MainForm() override;

    // True once the program has ended (quit paths, scenario error): no handler runs after.
    bool Ended = false;

    // ---- controls (stacking order as laid out in main_form.cpp) ----
    QWidget* Client = nullptr;  // the 662 x 601 client area below the menu bar
    PictureBox* Picture1 = nullptr;
    ImageButton* NewGameImage = nullptr;
    ImageButton* LoadGameImage = nullptr;
    ImageButton* CGImage = nullptr;
    ImageButton* SceneImage = nullptr;
    ImageButton* MusicImage = nullptr;
    ImageButton* AnimeImage = nullptr;
    ImageButton* EndImage = nullptr;
    ShapeRect* Shape1 = nullptr;
    JapaneseLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    std::array<ClickLabel*, 2> lblSel{};
    std::array<ImageButton*, 2> imgSel{};
    ImageButton* imgAhead = nullptr;
    ImageButton* CGGo = nullptr;
    ImageButton* CGBack = nullptr;
    ImageButton* MusicPlay = nullptr;
    ImageButton* MusicGo = nullptr;
    ImageButton* MusicBack = nullptr;
    ImageButton* MusicStop = nullptr;
    ImageButton* SystemBack = nullptr;
    QPlainTextEdit* txtTell = nullptr;
    QString PageText;  // the text of txtTell exactly as the page read built it (CR LF kept)
    std::array<QImage, 2> Master;   // off-screen picture buffers
    std::array<QImage, 17> CGPic;   // thumbnail holders of the gallery
    QTimer Timer1, Timer2, Timer3;

    // ---- menus ----
    QMenu* SystemMenu = nullptr;
    QAction* NewGame = nullptr;
    QMenu* SaveMenu = nullptr;
    std::array<QAction*, 7> save{};  // 1..6
    QMenu* LoadMenu = nullptr;
    std::array<QAction*, 7> load{};  // 1..6
    QAction* EndMenu = nullptr;
    QMenu* config = nullptr;
    QMenu* SE = nullptr;
    QAction* SEOn = nullptr;
    QAction* SEOff = nullptr;
    QMenu* VoiceSys = nullptr;
    QAction* VoiceOn = nullptr;
    QAction* VoiceOff = nullptr;
    QMenu* BgmSys = nullptr;
    QAction* BgmOn = nullptr;
    QAction* BgmOff = nullptr;
    QAction* VerData = nullptr;
    QPointer<AboutBox> frmAbout;

    // ---- shell: start, quitting, about (app/) ----
    void Form_Load();
    void Form_Unload();
    void EndMenu_Click();
    void EndImage_Click();
    void VerData_Click();

    // ---- startup sequence, title screen and mode switch (app/) ----
    void Timer2_Timer();
    void StartTitleMusic();
    void ModeSelect();

    // ---- scenario (scenario/) ----
    void imgAhead_Click();
    void NewGame_Click();
    void NewGameImage_Click();
    void StartScenario();
    void ScenarioFileError(const QString& description);
    enum class After { Continue, Stop };
    After RunCommand(const QString& command);
    void ShowChoices();
    void imgSel_Click(int Index);
    void lblSel_Click(int Index);
    bool JumpToLabel(const QString& target);
    void LeaveStoryForTitle();

    // ---- pictures (pictures/) ----
    void CGLoad(const QString& text);
    void ReadCGRecord();
    void WriteCGRecord();
    void EffectA(const QString& text);
    void EffectB(const QString& text);
    void EffectC(const QString& text);
    void StartTransition(uint8_t kind, const QString& text);
    void Timer1_Timer();

    // ---- sound (sound/) ----
    QString MciSend(const QString& command);
    void SoundBGM(const QString& name);
    void SoundBGMLoop(const QString& name);
    void StopMusic();
    void StopAllSound();
    void BgmLoopWatch();
    void StopWave();
    void SoundSE(const QString& name);
    void SoundSELoop(const QString& name);
    void AVILoad(const QString& name);
    void PlayMovieFile(const QString& path);  // full path; the movie room's play too
    void Timer3_Timer();
    void SEOn_Click();
    void SEOff_Click();
    void VoiceOn_Click();
    void VoiceOff_Click();
    void BgmOn_Click();
    void BgmOff_Click();
    void ShowSettingChecks();
    void ReadSettings();
    void WriteSettings();

    // ---- saves and progress (saves/) ----
    void SaveDeal(const QString& text);
    void SaveSlot(int N);
    void LoadSlot(int N);
    void LoadPart();
    std::optional<int16_t> readSlot(int N) const;  // the slot's save point; nothing when empty
    void LoadGameImage_Click();
    void Finish(const QString& text);
    void ReadEndRecord();
    void WriteEndRecord();

    // ---- extras (extras/) ----
    void CGImage_Click();
    void CGGo_Click();
    void CGBack_Click();
    void Picture1_MouseMove(int Button, int Shift, double X, double Y);
    void Picture1_Click();
    void ShowGalleryPicture();
    void ShowCGPage();
    void SceneImage_Click();
    void MusicImage_Click();
    void AnimeImage_Click();
    void MusicGo_Click();
    void MusicBack_Click();
    void MusicPlay_Click();
    void MusicStop_Click();
    void SystemBack_Click();
    void StartSceneReplay();
    bool Check(const QString& number);  // true when it has ended the replay

    const GameFolder& folder() const { return folder_; }
    Media& media() { return media_; }
    // The language the game's text is read in (its own Japanese unless one is chosen).
    translation::ActiveTranslation& translation() { return translation_; }

    // ---- reading history (scenario/rollback.cpp) ----
    // The page on screen as it first stood; valid while the story waits for the reader.
    PageState capturePage() const;
    // Brings a captured page back at once: the script reads on from where it was then.
    // False when there is no story to return into.
    bool restorePage(const PageState& page);
    // Plays a page's voice again on the voice channel (while voices are on).
    void replayVoice(const QString& name);
    bool storyOpen() const { return ScenarioFile.has_value() && !Ended; }
    // What the requests so far have left the devices holding.
    const MediaState& devicesHold() const { return mediaKept_.state(); }
    // The lines of story text the page now holds, each as the read record knows it.
    const std::vector<std::uint64_t>& pageLines() const { return pageLines_; }
    // Where in "datafile" each of those lines starts (the last lines of PageText, one
    // each), and where the choice's two captions do: what a translation finds them by.
    const std::vector<std::uint64_t>& pageLineOffsets() const { return pageOffsets_; }
    const std::array<std::uint64_t, 2>& captionOffsets() const { return captionOffsets_; }

    // A page shown in more parts than one (a translation longer than the text window)
    // shows its next part on an advance instead of reading on: true when it did. Set by
    // what shows the page in another language; unset, an advance always reads on.
    std::function<bool()> nextPartOfPage;

signals:
    // For the reader's comforts (backlog, auto-advance); nothing of the game listens.
    // A page of text has been shown in full; a story has been started, loaded or
    // replayed from its start.
    void pageShown(const QString& text);
    void storyStarted();
    // The choice command has shown its two captions; one of them has been taken.
    void choiceOffered();
    void choiceTaken(int index);
    // A save slot has been written; `confirmation` says which.
    void saved(const QString& confirmation);
    // A reader's action is over and the story waits on a page or a choice (the state
    // capturePage() returns).
    void pageWaiting();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    // A save slot's number as the menus and the messages about it show it.
    static QString slotCaption(int n);
    void connectHandlers();

    // One page read with its continuations, run as a loop. `appendOnly` is the story
    // start's variant: the page text is not cleared and the window's visibility is left.
    void readPages(bool appendOnly);
    // Runs a scenario reader with the error path armed; only the outermost reader
    // reports, as one armed handler would.
    void asReader(const std::function<void()>& body);
    int readerDepth_ = 0;
    std::vector<std::uint64_t> pageLines_;  // kept beside PageText by the page read
    std::vector<std::uint64_t> pageOffsets_;
    std::array<std::uint64_t, 2> captionOffsets_{};

    // What the reader's one action did, reported once it is over: every handler that
    // reads the story holds a StoryStep, and the outermost one says whether the story
    // now waits on a page.
    class StoryStep {
    public:
        explicit StoryStep(MainForm& form);
        ~StoryStep();
        StoryStep(const StoryStep&) = delete;
        StoryStep& operator=(const StoryStep&) = delete;

    private:
        MainForm& form_;
    };
    int stepDepth_ = 0;
    bool pageStopped_ = false;
    // A new story, load or replay: the picture the story began on.
    void storyBegins();

    // What brings the page back besides the controls: how the picture came, the voice.
    // The sound and the movie are what the devices were asked for (mediaKept_).
    PictureSource pictureNow_;
    QString pageVoice_;
    bool choiceOnOffer_ = false;
    QImage pictureFileForRestore(const QString& name) const;
    void restoreDevices(const PageState& page);

    // Timer1 ticks every 50 ms but has work only while a transition runs: between
    // transitions it rests (the program would wake twenty times a second for nothing)
    // and the next start sets it going again, its first tick 50 ms on as before.
    bool timer1Resting_ = false;

    // Reading the game's files.
    std::optional<QImage> tryLoadPicture(const QString& name) const;  // nothing when missing
    QImage loadPicture(const QString& name) const;                    // throws ScenarioError
    void showPictureFile(const QString& name);                        // missing: area unchanged
    void setButtonPictureFile(ImageButton* button, const QString& name);
    void writeRecord(const QString& name, const std::string& bytes);  // throws ScenarioError
    // Reads a room's list file into its count and title slots; the caption the room
    // opens with: title 1, or what is wrong with the file.
    QString readRoomList(const QString& file, int16_t& count, std::array<QString, 11>& titles);
    void showLocked();
    void showFullView(const QString& name);  // the gallery's full-size view of a picture file
    QString fullName(const QString& name) const;  // folder prefix + "\" + name

    const GameFolder& folder_;
    // Every request goes through here, so what the devices hold is known.
    MediaStateKeeper mediaKept_;
    Media& media_;
    translation::ActiveTranslation translation_;

    // The design pictures of the off-screen buffers and of the title and small buttons,
    // read from the game's files (or drawn), and the controls' own pointers; made once,
    // after the first paint or by whatever needs them first.
    void loadDesignPictures();
    bool designLoaded_ = false;
    // The title's buttons again from the translation's pictures (or the game's) after a
    // change of language.
    void titleButtonsFollowTranslation();
};

}  // namespace tess
