// SPDX-License-Identifier: GPL-3.0-or-later
#include "comforts/text_window.h"

#include "app/main_form.h"
#include "comforts/comforts.h"

namespace tess {

namespace {

// What stands in for the text window while it is hidden: the window's own background.
class TextCover : public QWidget {
public:
    explicit TextCover(QWidget* parent) : QWidget(parent) {
        setAutoFillBackground(true);
        QWidget::hide();
    }
};

}  // namespace

TextWindow::TextWindow(MainForm& form, Comforts& comforts) : form_(form), comforts_(comforts) {
    // The text window's part of the client area: all below the picture.
    cover_ = new TextCover(form_.Client);
    const int below = form_.Picture1->geometry().bottom() + 1;
    cover_->setGeometry(0, below, form_.Client->width(), form_.Client->height() - below);
}

bool TextWindow::hidden() const { return !cover_->isHidden(); }

void TextWindow::hide() {
    if (!cover_->isHidden()) return;
    comforts_.pace().stopSkip();
    comforts_.navigation().hideFocus();
    cover_->show();
    cover_->raise();
}

void TextWindow::show() { cover_->hide(); }

}  // namespace tess
