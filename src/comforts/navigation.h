// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the keys' frame is and what it may press: the title's and rooms' buttons and the
// choices in reading order, the gallery's grid of pictures, the advance button (a key
// during a transition is kept for its end), the menu bar opened by the keys and the
// frame given back once the menus have closed. Only what the mouse could reach.

#include <QObject>
#include <QPointer>
#include <vector>

class QWidget;

namespace tess {

class Comforts;
class ImageButton;
class MainForm;

class Navigation : public QObject {
public:
    Navigation(MainForm& form, Comforts& comforts);

    bool reachable(const QWidget* widget) const;
    bool captionShown(int index) const;
    bool choicesShown() const;
    // A page or a choice of the story is on screen.
    bool inStory() const;
    // A choice is on offer from the choice command until a caption is taken.
    void setChoiceOffered(bool offered) { choiceOffered_ = offered; }

    // The widget the frame is on, when it is shown.
    QWidget* focused() const;
    bool frameShown() const;
    void moveFocus(int step);
    void hideFocus();
    bool activateFocus();
    bool press(ImageButton* button);
    // The advance button pressed; during a transition a key's press is kept for its end.
    bool advance();
    bool advanceByKey();
    // A control was hidden, or turned on again.
    void hidden(QObject* widget);
    void enabled(QObject* widget);

    bool openMenuBar();
    // A menu may have closed: the frame comes back once they all have.
    void menuMayHaveClosed();
    // The mouse took over: the keys' frames go.
    void mousePressed();

    bool galleryGrid() const;
    bool cellChosen() const { return cellChosen_; }
    bool moveCell(int across, int down);
    void chooseCell(bool chosen);
    // Opens the framed cell, as a click on it.
    void openCell();

private:
    // What Tab and the arrows move between on this screen, in reading order.
    std::vector<QWidget*> focusTargets() const;
    void showFocus(QWidget* target);
    void keepFocus();
    void restoreFrameAfterMenu();

    MainForm& form_;
    Comforts& comforts_;
    QWidget* focusMark_ = nullptr;
    QWidget* cellMark_ = nullptr;  // over the gallery's frame, while the keys move it
    QPointer<QWidget> focusTarget_;
    QPointer<QWidget> frameBeforeMenu_;  // where the frame was when the keys opened a menu
    bool choiceOffered_ = false;
    bool heldAdvance_ = false;  // a key read on during a transition: done once it ends
    bool cellChosen_ = false;   // the gallery's frame was moved by the keys
};

}  // namespace tess
