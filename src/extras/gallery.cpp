// SPDX-License-Identifier: GPL-3.0-or-later
// The CG gallery: the record's pictures as pages of 16 thumbnails in a 4 x 4 grid over
// the picture area, a frame on the cell under the pointer, and a full-size view.
#include "app/main_form.h"
#include "pictures/cg_naming.h"
#include "pictures/cg_record.h"

#include <QPainter>
#include <cmath>

namespace tess {

namespace {

constexpr int kCellWidth = 160;
constexpr int kCellHeight = 120;
constexpr int kColumns = 4;
constexpr int kRows = 4;
constexpr int kCellsPerPage = kColumns * kRows;

const QString kThumbPlaceholder = QStringLiteral("\\data\\smallsize\\nothing.jpg");
const QString kFullPlaceholder = QStringLiteral("\\data\\nothing.jpg");

QString pageCaption(int pageStart) { return QString::number(pageStart) + QStringLiteral("枚目"); }

// The record holds pictures 1 to 250; a count above 240 gives a last page whose cells run
// past 250, and those have nothing to show.
bool inRecord(int n) { return n >= 1 && n <= kCGPictures; }

// Picture X or Y over the area -> its cell's column or row; the first pixel row and
// column of a cell belong to it.
int wholePart(double v) { return static_cast<int>(std::trunc(v)); }

}  // namespace

void MainForm::CGImage_Click() {
    if (LoadMode) return LoadSlot(3);
    if (EndFlag[1] != 1) return showLocked();
    CGPageStart = 1;
    CGMode = true;
    SceneMode = MusicMode = LoadMode = TitleMode = GameMode = false;
    ModeSelect();
    Shape1->show();
    SystemBack->setShown(true);
    CGFullView = false;
    ReadCGRecord();
    ShowCGPage();
}

void MainForm::CGGo_Click() {
    if (CGFullView) return;
    const int next = CGPageStart + kCellsPerPage;
    // Within the record's count, and never to a page that would start beyond the last
    // picture (a count above 250 read from a damaged record).
    if (CGCount < next || !inRecord(next)) return;
    CGPageStart = static_cast<uint8_t>(next);
    Label2->setText(pageCaption(CGPageStart));
    ShowCGPage();
}

void MainForm::CGBack_Click() {
    if (CGFullView) return;
    if (CGPageStart >= kCellsPerPage) {
        CGPageStart -= kCellsPerPage;
        Label2->setText(pageCaption(CGPageStart));
    }
    ShowCGPage();
}

void MainForm::ShowCGPage() {
    for (int i = 0; i < kCellsPerPage; ++i) {
        const int n = CGPageStart + i;
        std::optional<QImage> thumb;
        if (inRecord(n) && CGSeen[n]) thumb = tryLoadPicture(CGThumbName(n));
        // A lost thumbnail shows the placeholder; a lost placeholder leaves the cell dark,
        // so the grid stays readable and the page can still be turned.
        if (!thumb) thumb = tryLoadPicture(kThumbPlaceholder);
        if (!thumb) {
            thumb = QImage(kCellWidth, kCellHeight, QImage::Format_RGB32);
            thumb->fill(Qt::black);
        }
        CGPic[i] = *thumb;
    }
    // The grid goes into the area's persistent image, over its picture, so a repaint of
    // the window shows it again.
    Picture1->clearDrawing();
    {
        QPainter p(&Picture1->image());
        for (int i = 0; i < kCellsPerPage; ++i) {
            CGColumn = static_cast<uint8_t>(i % kColumns);
            p.drawImage(kCellWidth * CGColumn, kCellHeight * (i / kColumns), CGPic[i]);
        }
    }
    Picture1->refresh();
}

void MainForm::Picture1_MouseMove(int Button, int Shift, double X, double Y) {
    (void)Button;
    (void)Shift;
    if (!CGMode) return;
    HoverCol = static_cast<int16_t>(wholePart(X / kCellWidth));
    HoverRow = static_cast<int16_t>(wholePart(Y / kCellHeight));
    MouseX = static_cast<int16_t>(std::nearbyint(X));
    MouseY = static_cast<int16_t>(std::nearbyint(Y));
    if (CGFullView) return;
    // The area's sunken frame lies around the grid; the pointer on it keeps the frame on
    // the last cell rather than pushing it half out of the picture.
    if (HoverCol < 0 || HoverCol >= kColumns || HoverRow < 0 || HoverRow >= kRows) return;
    Shape1->move(PictureBox::kFrame + kCellWidth * HoverCol, PictureBox::kFrame + kCellHeight * HoverRow);
}

void MainForm::Picture1_Click() {
    if (!CGMode || CGFullView) return;
    const int column = MouseX / kCellWidth;
    const int row = MouseY / kCellHeight;
    if (column < 0 || row < 0 || column >= kColumns || row >= kRows) return;
    const int n = CGPageStart + kColumns * row + column;
    if (!inRecord(n)) return;
    CGSelected = static_cast<uint8_t>(n);
    if (CGSeen[CGSelected]) return ShowGalleryPicture();
    showFullView(kFullPlaceholder);
}

void MainForm::ShowGalleryPicture() {
    Shape1->hide();
    CGFullView = true;
    // A seen picture whose file is lost shows the placeholder instead.
    if (auto img = tryLoadPicture(CGFileName(CGSelected))) {
        Picture1->setPicture(*img);
        Picture1->refresh();
    } else {
        showFullView(kFullPlaceholder);
    }
}

// The full-size placeholder; a lost one leaves the area black, still a full view the
// back button leaves.
void MainForm::showFullView(const QString& name) {
    QImage img = tryLoadPicture(name).value_or(QImage());
    if (img.isNull()) {
        img = QImage(kCellWidth * kColumns, kCellHeight * kRows, QImage::Format_RGB32);
        img.fill(Qt::black);
    }
    Picture1->setPicture(img);
    Picture1->refresh();
    Shape1->hide();
    CGFullView = true;
}

}  // namespace tess
