#include "comforts/backlog.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace tess {

void Backlog::add(const QString& page) {
    QString text = page;
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'))) text.chop(1);
    if (text.trimmed().isEmpty()) return;
    pages_.push_back(text);
    while (pages_.size() > std::size_t(kPages)) pages_.pop_front();
}

QString Backlog::text() const {
    QStringList parts;
    for (const QString& page : pages_) parts << QString(page).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return parts.join(QLatin1String("\n\n"));
}

BacklogView::BacklogView(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    setContextMenuPolicy(Qt::NoContextMenu);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, QColor(0, 0, 0, 215));
    pal.setColor(QPalette::Text, QColor(255, 90, 90));
    setPalette(pal);
    setAutoFillBackground(true);
    document()->setDocumentMargin(16);
    hide();
}

void BacklogView::open(const QString& text) {
    setPlainText(text);
    show();
    raise();
    setFocus();
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void BacklogView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Backspace:
        emit closeRequested();
        return;
    case Qt::Key_Up:
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        return;
    case Qt::Key_Down:
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        return;
    case Qt::Key_PageUp:
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
        return;
    case Qt::Key_PageDown:
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        return;
    default:
        event->accept();  // nothing reaches the game under the backlog
    }
}

void BacklogView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) emit closeRequested();
    event->accept();
}

void BacklogView::wheelEvent(QWheelEvent* event) {
    QScrollBar* bar = verticalScrollBar();
    // Turned toward the reader at the newest page: back to the game.
    if (event->angleDelta().y() < 0 && bar->value() >= bar->maximum()) {
        emit closeRequested();
        event->accept();
        return;
    }
    QPlainTextEdit::wheelEvent(event);
    event->accept();
}

}  // namespace tess
