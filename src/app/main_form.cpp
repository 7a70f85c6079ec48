// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_form.h"

#include "about/about_box.h"
#include "app/design_art.h"
#include "app/translations.h"
#include "platform/after_first_paint.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

namespace tess {

namespace {

// The colour of the game's text: the page, the two choices and the hidden text box are drawn in it
// on black.
const QColor kRed(255, 0, 0);

// Sets both the label roles (WindowText on Window) and the editor roles (Text on Base), so one
// call serves the labels and the plain text editor alike; the background is filled so a label
// covers whatever lies under it instead of showing through.
void paintRedOnBlack(QWidget* w) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, kRed);
    pal.setColor(QPalette::Text, kRed);
    pal.setColor(QPalette::Window, Qt::black);
    pal.setColor(QPalette::Base, Qt::black);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

}  // namespace

MainForm::MainForm(const GameFolder& folder, Media& media, QWidget* parent)
    : QMainWindow(parent), folder_(folder), mediaKept_(media), media_(mediaKept_) {
    setWindowTitle(QStringLiteral("Tessaroon"));
    // A fixed dialog frame: a close box, no minimise or maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // Order matters here: Picture1 must exist before it is given to the media as a display window,
    // and every menu action must exist before connectHandlers connects to it.
    buildControls();
    media_.addDisplayWindow(QStringLiteral("Picture1"), Picture1);
    buildMenus();
    connectHandlers();
    // The client area is 662 by 601; the menu bar's height is added once buildMenus has made it,
    // so the picture area keeps its full size under the bar.
    setFixedSize(662, 601 + menuBar()->sizeHint().height());
    // There may be no primary screen, and then the window stays where it was placed; otherwise it
    // is centred in the free area, e.g. a 662-wide window starts 331 pixels left of that area's
    // centre.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    // Runs only after every handler is connected.
    Form_Load();
    // Connected after Form_Load; until the design pictures are loaded,
    // titleButtonsFollowTranslation returns without doing anything.
    connect(&translation_, &translation::ActiveTranslation::changed, this, &MainForm::titleButtonsFollowTranslation);
    // Nothing of the design pictures and pointers is seen before the title screen: they
    // are made once the window is up, or when first needed if that comes sooner. The
    // window's icon (a look through the icon theme, four sizes decoded) waits too: a
    // window manager takes it as well once the window is mapped.
    afterFirstPaint(Picture1, this, [this] {
        // Does nothing if the pictures were already made because something needed them sooner.
        loadDesignPictures();
        setWindowIcon(art::windowIcon());
    });
}

void MainForm::loadDesignPictures() {
    // The flag is set first, so any later call, including the one after the first paint, returns
    // at once.
    if (designLoaded_) return;
    designLoaded_ = true;
    // The game's own file where the folder has it, else ours.
    const QImage master = tryLoadPicture(QStringLiteral("\\Data\\題名.jpg")).value_or(art::titlePicture());
    const QImage hatena = tryLoadPicture(QStringLiteral("\\Data\\hatena.bmp")).value_or(art::questionMarks());
    // Only empty buffers are filled, converted to RGB32, the format Picture1's own image is made
    // in.
    for (QImage& buffer : Master)
        if (buffer.isNull()) buffer = master.convertToFormat(QImage::Format_RGB32);
    const std::array<std::pair<ImageButton*, QString>, 3> named{{
        {NewGameImage, tr("はじめから")},
        {LoadGameImage, tr("つづきから")},
        {EndImage, tr("おわり")},
    }};
    // Matched to named by index: files[i] belongs to named[i].first, so the two arrays must keep
    // the same order.
    const std::array<QString, 3> files{QStringLiteral("\\Data\\NewGame.bmp"), QStringLiteral("\\Data\\loadGame.bmp"),
                                       QStringLiteral("\\Data\\End.bmp")};
    // A button that already has a picture keeps it; the drawn fallback carries the player-language
    // words from tr().
    for (size_t i = 0; i < named.size(); ++i)
        if (named[i].first->picture().isNull())
            named[i].first->setPicture(tryLoadPicture(files[i]).value_or(art::titleButton(named[i].second)));
    // The four room buttons share one placeholder picture until they are given their own.
    for (ImageButton* b : {CGImage, SceneImage, MusicImage, AnimeImage})
        if (b->picture().isNull()) b->setPicture(hatena);

    // The story's and the rooms' small buttons, and the pointers over the advance button
    // and the choices: hidden or covered by the text window until the title is left.
    const std::array<std::pair<ImageButton*, art::Glyph>, 10> small{{
        {imgSel[0], art::Glyph::Choice},
        {imgSel[1], art::Glyph::Choice},
        {imgAhead, art::Glyph::Advance},
        {CGGo, art::Glyph::Next},
        {CGBack, art::Glyph::Previous},
        {MusicPlay, art::Glyph::Play},
        {MusicGo, art::Glyph::Next},
        {MusicBack, art::Glyph::Previous},
        {MusicStop, art::Glyph::Stop},
        {SystemBack, art::Glyph::Back},
    }};
    // Each icon is drawn at its button's own size, e.g. 35 by 32 for the music room's next,
    // previous and stop buttons.
    for (const auto& [button, glyph] : small)
        if (button->picture().isNull()) button->setPicture(art::buttonIcon(glyph, button->size()));
    imgAhead->setCursor(art::advancePointer());
    // A choice's label and its button both show the choice pointer, so either can be clicked as
    // the same choice.
    for (int i : {0, 1}) {
        imgSel[i]->setCursor(art::choicePointer());
        lblSel[i]->setCursor(art::choicePointer());
    }
}

MainForm::~MainForm() {
    // The media outlive the window: no end of a piece may reach it once it is gone.
    media_.setMusicEndedHandler({});
    // frmAbout is tested first, so an about box that is already gone is not deleted a second time.
    if (frmAbout) delete frmAbout.data();
}

void MainForm::buildControls() {
    Client = new QWidget(this);
    // Every game control is a child of Client or of Picture1, and their positions are fixed pixels
    // inside it.
    Client->setFixedSize(662, 601);
    setCentralWidget(Client);

    // Created bottom first: a control created later lies above the ones before it.
    const QFont text18 = art::gothicFont(24);
    // The choices use the larger face (29 against 24 for the page text).
    const QFont text2175 = art::gothicFont(29);
    for (int i : {0, 1}) {
        lblSel[i] = new ClickLabel(QStringLiteral("Label1"), Client);
        lblSel[i]->setGeometry(16, i == 0 ? 504 : 552, 593, 41);
        lblSel[i]->setFont(text2175);
        lblSel[i]->setTextFormat(Qt::PlainText);
        lblSel[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        paintRedOnBlack(lblSel[i]);
    }
    for (int i : {0, 1}) {
        imgSel[i] = new ImageButton(Client, QSize(32, 32));
        imgSel[i]->move(632, i == 0 ? 504 : 552);
        imgSel[i]->hide();
    }
    // Three ideographic spaces as the first text; JapaneseLabel lays them out as full-width
    // characters rather than as white space.
    Label1 = new JapaneseLabel(QString(3, QChar(0x3000)), Client);
    Label1->setObjectName(QStringLiteral("textWindow"));  // what a screen reader reads as the page
    Label1->setGeometry(8, 496, 645, 105);
    Label1->setFont(text18);
    Label1->setTextFormat(Qt::PlainText);
    // Word wrap with left and top alignment is the one case in which JapaneseLabel lays out
    // ideographic spaces itself; any other setting leaves the drawing to QLabel.
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    paintRedOnBlack(Label1);

    // The small buttons, all hidden at start, get their pictures and pointers with the
    // other design pictures (loadDesignPictures).
    auto makeButton = [this](QPoint at, QSize size) {
        auto* b = new ImageButton(Client, size);
        b->move(at);
        b->setShown(false);
        return b;
    };
    imgAhead = makeButton({600, 552}, {32, 32});
    CGGo = makeButton({368, 528}, {32, 32});
    CGBack = makeButton({240, 528}, {32, 32});
    MusicPlay = makeButton({400, 528}, {32, 32});
    MusicGo = makeButton({448, 528}, {35, 32});
    MusicBack = makeButton({352, 528}, {35, 32});
    MusicStop = makeButton({504, 528}, {35, 32});
    SystemBack = makeButton({304, 528}, {32, 32});

    Label2 = new QLabel(QStringLiteral("1枚目"), Client);
    Label2->setGeometry(88, 536, 89, 25);
    Label2->setFont(text18);
    Label2->setTextFormat(Qt::PlainText);
    Label2->setAutoFillBackground(true);
    Label2->hide();
    Label2->setEnabled(false);

    Picture1 = new PictureBox(Client);
    Picture1->setGeometry(8, 8, 645, 483);
    // The image is the area inside Picture1's frame: the widget's size less the frame on both
    // sides.
    Picture1->image() = QImage(645 - 2 * PictureBox::kFrame, 483 - 2 * PictureBox::kFrame, QImage::Format_RGB32);
    // Filled with the window colour so nothing undefined shows before the first picture is drawn.
    Picture1->image().fill(palette().color(QPalette::Window));

    // The title buttons get their design pictures with the off-screen buffers', after
    // the first paint (loadDesignPictures).
    auto makeTitleButton = [this](int y) {
        auto* b = new ImageButton(Picture1, QSize(211, 26));
        // Children of Picture1, moved by the frame width so that their y values are picture
        // coordinates: rows 24 apart from 256, with the end button at 400 below the movie room's
        // 376.
        b->move(304 + PictureBox::kFrame, y + PictureBox::kFrame);
        b->hide();
        return b;
    };
    NewGameImage = makeTitleButton(256);
    LoadGameImage = makeTitleButton(280);
    CGImage = makeTitleButton(304);
    SceneImage = makeTitleButton(328);
    MusicImage = makeTitleButton(352);
    EndImage = makeTitleButton(400);
    // Made after six title buttons and before AnimeImage, so it lies above those six and under the
    // movie room button.
    Shape1 = new ShapeRect(Picture1);
    Shape1->setGeometry(PictureBox::kFrame, PictureBox::kFrame, 160, 120);
    Shape1->hide();
    AnimeImage = makeTitleButton(376);
    // The movie room button starts disabled.
    AnimeImage->setEnabled(false);

    txtTell = new QPlainTextEdit(Client);
    txtTell->setGeometry(32, 600, 537, 97);
    txtTell->setFont(text18);
    paintRedOnBlack(txtTell);
    txtTell->hide();

    Timer1.setTimerType(Qt::PreciseTimer);
    // Timer1 ticks every 50 ms and drives the transitions; Timer2 runs once a second and Timer3
    // ten times a second.
    Timer1.setInterval(50);
    Timer2.setTimerType(Qt::PreciseTimer);
    Timer2.setInterval(1000);
    Timer3.setTimerType(Qt::PreciseTimer);
    Timer3.setInterval(100);
}

void MainForm::buildMenus() {
    QMenuBar* bar = menuBar();
    // Menus are made without words; the language handler below gives them their text.
    SystemMenu = bar->addMenu(QString());
    NewGame = SystemMenu->addAction(QString());
    SaveMenu = SystemMenu->addMenu(QString());
    LoadMenu = SystemMenu->addMenu(QString());
    // Slots are filled from 1 to 6, so slot n is save[n] and load[n].
    for (int n = 1; n <= 6; ++n) {
        save[n] = SaveMenu->addAction(QString());
        load[n] = LoadMenu->addAction(QString());
    }
    EndMenu = SystemMenu->addAction(QString());

    config = bar->addMenu(QString());
    // Each sound setting gets a submenu holding an on and an off item, both checkable.
    auto pair = [this](QMenu*& menu, QAction*& on, QAction*& off) {
        menu = config->addMenu(QString());
        on = menu->addAction(QString());
        off = menu->addAction(QString());
        on->setCheckable(true);
        off->setCheckable(true);
    };
    pair(SE, SEOn, SEOff);
    pair(VoiceSys, VoiceOn, VoiceOff);
    pair(BgmSys, BgmOn, BgmOff);

    VerData = bar->addAction(QString());

    // Their words, in the player's language now and whenever it changes.
    whenLanguageChanges(this, [this] {
        SystemMenu->setTitle(tr("システム"));
        NewGame->setText(tr("ニューゲーム"));
        SaveMenu->setTitle(tr("セーブ"));
        LoadMenu->setTitle(tr("ロード"));
        for (int n = 1; n <= 6; ++n) {
            save[n]->setText(tr("セーブ%1", "a save slot; %1 is its number").arg(slotCaption(n)));
            load[n]->setText(tr("ロード%1", "a save slot; %1 is its number").arg(slotCaption(n)));
        }
        EndMenu->setText(tr("おわり"));
        config->setTitle(tr("設定"));
        for (QAction* on : {SEOn, VoiceOn, BgmOn}) on->setText(tr("あり"));
        for (QAction* off : {SEOff, VoiceOff, BgmOff}) off->setText(tr("なし"));
        SE->setTitle(tr("効果音"));
        // VOICE and BGM are shown as they stand in every language.
        VoiceSys->setTitle(QStringLiteral("VOICE"));
        BgmSys->setTitle(QStringLiteral("BGM"));
        VerData->setText(tr("バージョン情報"));
    });
}

void MainForm::connectHandlers() {
    // Every event goes through here, so nothing is handled once the program has ended.
    auto on = [this](auto* sender, auto signal, auto handler) {
        connect(sender, signal, this, [this, handler] {
            if (!Ended) (this->*handler)();
        });
    };
    connect(&Timer1, &QTimer::timeout, this, [this] {
        if (Ended) return;
        // Any effect kind outside 1 to 3 (0, say) stops the timer and marks it resting instead of
        // running a step.
        if (EffectKind < 1 || EffectKind > 3) {
            Timer1.stop();
            timer1Resting_ = true;
            return;
        }
        Timer1_Timer();
    });
    on(&Timer2, &QTimer::timeout, &MainForm::Timer2_Timer);
    on(&Timer3, &QTimer::timeout, &MainForm::Timer3_Timer);

    on(imgAhead, &ImageButton::clicked, &MainForm::imgAhead_Click);
    on(NewGameImage, &ImageButton::clicked, &MainForm::NewGameImage_Click);
    on(LoadGameImage, &ImageButton::clicked, &MainForm::LoadGameImage_Click);
    on(CGImage, &ImageButton::clicked, &MainForm::CGImage_Click);
    on(SceneImage, &ImageButton::clicked, &MainForm::SceneImage_Click);
    on(MusicImage, &ImageButton::clicked, &MainForm::MusicImage_Click);
    on(AnimeImage, &ImageButton::clicked, &MainForm::AnimeImage_Click);
    on(EndImage, &ImageButton::clicked, &MainForm::EndImage_Click);
    on(SystemBack, &ImageButton::clicked, &MainForm::SystemBack_Click);
    on(CGGo, &ImageButton::clicked, &MainForm::CGGo_Click);
    on(CGBack, &ImageButton::clicked, &MainForm::CGBack_Click);
    on(MusicGo, &ImageButton::clicked, &MainForm::MusicGo_Click);
    on(MusicBack, &ImageButton::clicked, &MainForm::MusicBack_Click);
    on(MusicPlay, &ImageButton::clicked, &MainForm::MusicPlay_Click);
    on(MusicStop, &ImageButton::clicked, &MainForm::MusicStop_Click);
    on(Picture1, &PictureBox::clicked, &MainForm::Picture1_Click);
    // The move is passed on with the buttons and modifiers held at that moment, as integers.
    connect(Picture1, &PictureBox::mouseMoved, this, [this](double x, double y) {
        if (!Ended)
            Picture1_MouseMove(static_cast<int>(QGuiApplication::mouseButtons()),
                               static_cast<int>(QGuiApplication::keyboardModifiers()), x, y);
    });
    // Each choice passes its index, 0 or 1, whether its button or its label was clicked.
    for (int i : {0, 1}) {
        connect(imgSel[i], &ImageButton::clicked, this, [this, i] {
            if (!Ended) imgSel_Click(i);
        });
        connect(lblSel[i], &ClickLabel::clicked, this, [this, i] {
            if (!Ended) lblSel_Click(i);
        });
    }

    on(NewGame, &QAction::triggered, &MainForm::NewGame_Click);
    on(EndMenu, &QAction::triggered, &MainForm::EndMenu_Click);
    for (int n = 1; n <= 6; ++n) {
        // n is captured by value, so each item saves to its own slot.
        connect(save[n], &QAction::triggered, this, [this, n] {
            if (!Ended) SaveSlot(n);
        });
        connect(load[n], &QAction::triggered, this, [this, n] {
            if (!Ended) LoadSlot(n);
        });
    }
    on(SEOn, &QAction::triggered, &MainForm::SEOn_Click);
    on(SEOff, &QAction::triggered, &MainForm::SEOff_Click);
    on(VoiceOn, &QAction::triggered, &MainForm::VoiceOn_Click);
    on(VoiceOff, &QAction::triggered, &MainForm::VoiceOff_Click);
    on(BgmOn, &QAction::triggered, &MainForm::BgmOn_Click);
    on(BgmOff, &QAction::triggered, &MainForm::BgmOff_Click);
    on(VerData, &QAction::triggered, &MainForm::VerData_Click);

    // When a piece ends, BgmLoopWatch decides what follows, unless the program has ended.
    media_.setMusicEndedHandler([this] {
        if (!Ended) BgmLoopWatch();
    });
}

void MainForm::closeEvent(QCloseEvent* event) {
    // Form_Unload runs at most once, since only an unended form calls it; the close is accepted in
    // either case.
    if (!Ended) Form_Unload();
    event->accept();
}

}  // namespace tess
