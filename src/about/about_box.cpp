// SPDX-License-Identifier: GPL-3.0-or-later
#include "about/about_box.h"

#include "app/design_art.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace tess {

namespace {

// Shown in a 259 by 78 label as plain text with word wrap, so its newline and full-width spaces
// lay out as written rather than being read as markup.
const QString kDescription = QStringLiteral(
    "ｱﾌﾟﾘｹｰｼｮﾝの説明：Plumewickの二作目のソフトです。　　「皆様に末永くかわいがってもらえればいいな」と"
    "思います。下記のサイトでサポートなどを行っています。お暇がございましたらどうぞ、のぞいてみてください。\n"
    "https://plumewick.example/support/");
const QString kCredits = QStringLiteral("製作：Plumewick　ボイス：Mio Aoyagi");
const QString kDisclaimer = QStringLiteral(
    "警告：このソフトウェアは著作権法で保護されています。無断で複製、配布、改変することを禁じます。");

// The etched separator: a white line two pixels wide with a grey line over it.
class EtchedLine : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The grey top row covers the first row of the white fill, so only the second row shows white
    // and the 2-pixel-high widget reads as a sunken line.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(0, 0, width(), 2, Qt::white);
        p.fillRect(0, 0, width(), 1, QColor(0x80, 0x80, 0x80));
    }
};

// Each text label sits at a fixed pixel position, aligned top-left and taken as plain text; only
// the long description and notice ask for word wrap.
QLabel* label(QWidget* parent, QRect geometry, const QString& text, bool wrap) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(geometry);
    l->setWordWrap(wrap);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setTextFormat(Qt::PlainText);
    return l;
}

}  // namespace

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
    // The dialog deletes itself when closed, and being modeless it leaves the reader's window
    // usable while it is open.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // The labels and button below are placed at absolute coordinates inside this 382 by 268 area,
    // so resizing it means moving them too.
    setFixedSize(382, 268);
    setWindowIcon(art::windowIcon());
    QFont small = art::gothicFont(12);
    setFont(small);

    auto* picIcon = new QLabel(this);
    picIcon->setGeometry(16, 16, 36, 36);
    picIcon->setPixmap(QPixmap::fromImage(art::windowIconImage()));
    picIcon->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    lblTitle = label(this, {70, 16, 259, 32}, tr("アプリケーション タイトル"), false);
    QFont titleFont = art::gothicFont(20);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblVersion = label(this, {70, 52, 259, 15}, tr("バージョン"), false);
    lblDescription = label(this, {70, 75, 259, 78}, kDescription, true);
    lblDescription->setTextFormat(Qt::PlainText);
    Label1 = label(this, {72, 152, 257, 17}, kCredits, false);
    auto* line = new EtchedLine(this);
    line->setGeometry(8, 176, 366, 2);
    lblDisclaimer = label(this, {17, 184, 258, 79}, kDisclaimer, true);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setGeometry(283, 192, 92, 23);
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &AboutBox::cmdOK_Click);
    // QDialog already closes on Escape through reject(); route it through OK's handler.
    connect(this, &QDialog::rejected, this, [this] { close(); });
    // Runs last because it writes into lblTitle and lblVersion, which must exist by then.
    Form_Load();
}

void AboutBox::Form_Load() {
    setWindowTitle(tr("%1のﾊﾞｰｼﾞｮﾝ情報").arg(applicationTitle()));
    lblVersion->setText(tr("ﾊﾞｰｼﾞｮﾝ %1.%2.%3")
                            .arg(TESSAROON_VERSION_MAJOR)
                            .arg(TESSAROON_VERSION_MINOR)
                            .arg(TESSAROON_VERSION_REVISION));
    lblTitle->setText(applicationTitle());
}

// Closing also deletes the dialog, through the WA_DeleteOnClose attribute set in the constructor.
void AboutBox::cmdOK_Click() { close(); }

}  // namespace tess
