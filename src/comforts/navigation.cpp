// SPDX-License-Identifier: GPL-3.0-or-later
#include "comforts/navigation.h"

#include "app/main_form.h"
#include "comforts/accessibility.h"
#include "comforts/comforts.h"
#include "comforts/marks.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>

namespace tess {

Navigation::Navigation(MainForm& form, Comforts& comforts) : form_(form), comforts_(comforts) {
    focusMark_ = new Mark(form_.Client, drawFocusFrame);
    // The gallery's own frame is a thin black line, lost on a dark picture: the cell the
    // keys chose gets the keys' frame over it, and it goes wherever the gallery's goes.
    cellMark_ = new Mark(form_.Shape1, drawFocusFrame);
    cellMark_->setGeometry(form_.Shape1->rect());
    // Whichever way the menus close (Escape twice, a command, a dialog it opened), the
    // keyboard's focus comes back to the window or a menu hides.
    connect(qApp, &QApplication::focusChanged, this, &Navigation::menuMayHaveClosed);
    for (QMenu* menu : form_.findChildren<QMenu*>())
        connect(menu, &QMenu::aboutToHide, this, &Navigation::menuMayHaveClosed);
    connect(&form_, &MainForm::choiceOffered, this, [this] { choiceOffered_ = true; });
}

// ---- what the keys may reach ----

bool Navigation::reachable(const QWidget* widget) const {
    return !form_.Ended && widget && widget->isVisibleTo(&form_) && widget->isEnabled();
}

// A choice is on offer from the choice command until one of its captions is taken or a
// new story begins, and while its button is shown: the captions themselves stay
// clickable, with their placeholder or empty text, on other screens too, and a new game
// from the menu leaves an old choice's buttons where they were.
bool Navigation::captionShown(int index) const {
    return choiceOffered_ && reachable(form_.imgSel[index]) && reachable(form_.lblSel[index]);
}

bool Navigation::choicesShown() const { return captionShown(0) || captionShown(1); }

bool Navigation::inStory() const { return form_.imgAhead->isVisibleTo(&form_) || choicesShown(); }

std::vector<QWidget*> Navigation::focusTargets() const {
    std::vector<QWidget*> targets;
    if (choicesShown()) {
        for (int i : {0, 1})
            if (captionShown(i)) targets.push_back(form_.lblSel[i]);
        return targets;
    }
    for (QWidget* button : {(QWidget*)form_.NewGameImage, (QWidget*)form_.LoadGameImage, (QWidget*)form_.CGImage,
                            (QWidget*)form_.SceneImage, (QWidget*)form_.MusicImage, (QWidget*)form_.AnimeImage,
                            (QWidget*)form_.EndImage, (QWidget*)form_.CGBack, (QWidget*)form_.CGGo,
                            (QWidget*)form_.MusicBack, (QWidget*)form_.MusicPlay, (QWidget*)form_.MusicStop,
                            (QWidget*)form_.MusicGo, (QWidget*)form_.SystemBack})
        if (reachable(button)) targets.push_back(button);
    std::stable_sort(targets.begin(), targets.end(), [](QWidget* a, QWidget* b) {
        const QPoint pa = a->geometry().topLeft(), pb = b->geometry().topLeft();
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return targets;
}

QWidget* Navigation::focused() const {
    return !focusMark_->isHidden() && reachable(focusTarget_) ? focusTarget_.data() : nullptr;
}

bool Navigation::frameShown() const { return !focusMark_->isHidden(); }

void Navigation::showFocus(QWidget* target) {
    focusTarget_ = target;
    const QRect area(target->mapTo(form_.Client, QPoint(0, 0)), target->size());
    focusMark_->setGeometry(area.adjusted(-3, -3, 3, 3));
    focusMark_->show();
    focusMark_->raise();
    focusControl(target);
}

void Navigation::hideFocus() {
    focusMark_->hide();
    focusTarget_ = nullptr;
}

void Navigation::moveFocus(int step) {
    const std::vector<QWidget*> targets = focusTargets();
    if (targets.empty()) return;
    const auto at = std::find(targets.begin(), targets.end(), focused());
    int index = 0;
    if (at != targets.end()) index = int((at - targets.begin() + step + int(targets.size())) % int(targets.size()));
    else if (step < 0) index = int(targets.size()) - 1;
    showFocus(targets[std::size_t(index)]);
}

bool Navigation::activateFocus() {
    QWidget* target = focused();
    if (!reachable(target)) return false;
    if (auto* button = qobject_cast<ImageButton*>(target)) emit button->clicked();
    else if (auto* caption = qobject_cast<ClickLabel*>(target)) emit caption->clicked();
    keepFocus();
    return true;
}

bool Navigation::press(ImageButton* button) {
    if (!reachable(button)) return false;
    emit button->clicked();
    keepFocus();
    return true;
}

// After a press the frame stays on its button while the screen still shows it, so Enter
// again presses it again and Tab goes on from there; a button the press took away takes
// the frame with it.
void Navigation::keepFocus() {
    QWidget* target = focusTarget_;
    const std::vector<QWidget*> targets = focusTargets();
    if (!focusMark_->isHidden() && target && std::find(targets.begin(), targets.end(), target) != targets.end())
        showFocus(target);
    else
        hideFocus();
}

void Navigation::hidden(QObject* widget) {
    if (widget == focusTarget_) hideFocus();
}

bool Navigation::advance() {
    if (!reachable(form_.imgAhead)) return false;
    comforts_.textWindow().show();  // reading on (skip, auto) shows the text window again
    return press(form_.imgAhead);
}

// A key that reads on while a transition runs (its advance button is off until the
// picture has changed) is kept and acted on as the transition ends: a reader who does
// not watch the picture, or hears the page before it has finished changing, loses no
// key press.
bool Navigation::advanceByKey() {
    if (advance()) return true;
    if (form_.Ended || !form_.imgAhead->isVisibleTo(&form_) || form_.imgAhead->isEnabled() || choicesShown())
        return false;
    heldAdvance_ = true;
    return true;
}

void Navigation::enabled(QObject* widget) {
    if (widget == form_.imgAhead && heldAdvance_ && form_.imgAhead->isEnabled()) {
        heldAdvance_ = false;
        // (After the transition's own tick has finished.)
        QMetaObject::invokeMethod(this, [this] { advance(); }, Qt::QueuedConnection);
    }
}

// ---- the menu bar ----

// The menu bar, opened at its first menu that can be opened: the arrows, Enter and Escape
// then work as in any program's menus.
bool Navigation::openMenuBar() {
    QMenuBar* bar = form_.menuBar();
    if (!bar || QApplication::activeModalWidget() || QApplication::activePopupWidget()) return false;
    for (QAction* action : bar->actions()) {
        if (action->isVisible() && action->isEnabled() && action->menu()) {
            comforts_.pace().stopSkip();
            frameBeforeMenu_ = focused();
            hideFocus();
            bar->setActiveAction(action);
            return true;
        }
    }
    return false;
}

void Navigation::menuMayHaveClosed() {
    if (frameBeforeMenu_)
        QMetaObject::invokeMethod(this, &Navigation::restoreFrameAfterMenu, Qt::QueuedConnection);
}

// The frame the keys' menu took away comes back where it was once the menus, and what
// they opened (a dialog, a message box), have closed, unless that screen has gone.
void Navigation::restoreFrameAfterMenu() {
    if (!frameBeforeMenu_) return;
    if (QApplication::activePopupWidget()) return;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != form_.window()) return;
    if (QMenuBar* bar = form_.menuBar(); bar && bar->activeAction()) return;
    QWidget* target = frameBeforeMenu_;
    frameBeforeMenu_ = nullptr;
    const std::vector<QWidget*> targets = focusTargets();
    if (std::find(targets.begin(), targets.end(), target) != targets.end()) showFocus(target);
}

void Navigation::mousePressed() {
    chooseCell(false);
    frameBeforeMenu_ = nullptr;
    if (!focusMark_->isHidden()) hideFocus();
}

// ---- the gallery's grid ----

bool Navigation::galleryGrid() const { return form_.CGMode && !form_.CGFullView && reachable(form_.SystemBack); }

// Moves the gallery's own frame a cell on, through the handler the pointer's moves reach;
// past the grid's side, to the next or previous page.
bool Navigation::moveCell(int across, int down) {
    constexpr int kColumns = 4, kRows = 4, kCellWidth = 160, kCellHeight = 120;
    hideFocus();
    int column = cellChosen_ ? std::clamp<int>(form_.HoverCol, 0, kColumns - 1) : 0;
    int row = cellChosen_ ? std::clamp<int>(form_.HoverRow, 0, kRows - 1) : 0;
    if (cellChosen_) {
        column += across;
        row = std::clamp(row + down, 0, kRows - 1);
        const int page = form_.CGPageStart;
        if (column < 0) {
            press(form_.CGBack);
            column = form_.CGPageStart != page ? kColumns - 1 : 0;
        } else if (column >= kColumns) {
            press(form_.CGGo);
            column = form_.CGPageStart != page ? 0 : kColumns - 1;
        }
    }
    chooseCell(true);
    form_.Picture1_MouseMove(0, 0, kCellWidth * column + kCellWidth / 2, kCellHeight * row + kCellHeight / 2);
    focusCell(form_.Picture1, row * kColumns + column);
    return true;
}

void Navigation::chooseCell(bool chosen) {
    cellChosen_ = chosen;
    cellMark_->setVisible(chosen);
    if (chosen) cellMark_->raise();
}

void Navigation::openCell() { emit form_.Picture1->clicked(); }

}  // namespace tess
