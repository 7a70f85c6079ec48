// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The game's window as a screen reader sees it: every control with a name and a role
// (the image buttons and the choice captions as buttons that can be pressed, the gallery's
// thumbnails as pictures with their number and whether they have been seen), and each
// new page or choice told as it comes. Nothing of it runs while no screen reader
// listens: Qt asks for these only then.

#include <QString>
#include <QStringList>
#include <functional>

class QObject;
class QWidget;

namespace tess {

class MainForm;
class PictureBox;

// The roles of the game's own kinds of control; before any of them is made (Qt keeps
// the first answer it gets for a control). Called again, it does nothing.
void installAccessibleControls();

// The object name of a box that holds a row of choices beside a form's label: screen
// readers take it for a group of that name.
inline constexpr char kChoiceGroup[] = "choiceGroup";

// The names of the window's controls, in Japanese like the rest of the player.
void nameControls(MainForm& form);

// What a screen reader finds in the picture area: while the gallery's grid is shown, one
// entry per thumbnail (its name), pressing one opening it. The cells are `owner`'s: they
// go when it goes (or the area does), and the area has none until they are set again.
struct AccessibleCells {
    std::function<QStringList()> names;
    std::function<void(int)> press;
};
void setAccessibleCells(PictureBox* area, const QObject* owner, AccessibleCells cells);

// The keyboard's frame moved onto a control: it takes the keyboard focus, which is what
// screen readers follow and say.
void focusControl(QWidget* control);
// The frame moved onto a thumbnail of the gallery's grid (its place on the page), told to
// screen readers as a move of the focus.
void focusCell(PictureBox* area, int cell);

// A new page in the text window (`before` was there until now), told to a listening
// screen reader: the text changes and the reader's attention goes to it.
void announcePage(QWidget* textWindow, const QString& before);
// A status message (a picture's number, a room's track, a notice), announced to a
// listening screen reader without moving its focus.
void announceStatus(QWidget* window, const QString& text);
// A choice's captions, told the same way: the first caption takes the attention and
// says both.
void announceChoice(QWidget* first, const QStringList& captions);

}  // namespace tess
