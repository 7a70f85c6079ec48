// SPDX-License-Identifier: GPL-3.0-or-later
// The backlog's view: the frame on a page covers every screen line of it, the lines a
// long page wraps onto too.
#include "comforts/backlog.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace tess::test {
namespace {

TEST(BacklogView, TheFrameCoversEveryScreenLineOfItsPageWrappedOnesToo) {
    Backlog backlog;
    PageState page;
    page.position = 1;
    page.pageText = QStringLiteral("短い一行\r\n");
    backlog.waiting(page);
    // One line of the script, far wider than the view: it wraps onto several screen lines.
    page.position = 2;
    page.pageText = QString(120, QChar(u'長')) + QStringLiteral("\r\n二行目\r\n");
    backlog.waiting(page);

    QWidget window;
    window.resize(662, 601);
    BacklogView view(&window);
    view.setGeometry(window.rect());
    window.show();
    view.open(backlog);
    ASSERT_EQ(view.framed(), 1);

    const QImage shown = view.viewport()->grab().toImage();
    const QTextBlock longLine = view.document()->findBlockByNumber(2);  // after the first page and a blank line
    ASSERT_TRUE(longLine.text().startsWith(QChar(u'長')));
    QTextLayout* layout = longLine.layout();
    ASSERT_GE(layout->lineCount(), 2);
    const qreal top = view.cursorRect(QTextCursor(longLine)).top();
    // Near the right end of each screen line: the frame's tint there on every line of the
    // framed page (the text's own pixels are far darker than the tint).
    const int x = view.viewport()->width() - int(view.document()->documentMargin()) - 8;
    const auto grey = [&](qreal y) { return qGray(shown.pixel(x, int(y))); };
    const QRgb plain = shown.pixel(x, 2);
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        const qreal y = top + line.y() + line.height() / 2;
        ASSERT_LT(int(y), shown.height());
        EXPECT_GT(grey(y), qGray(plain) + 25) << "screen line " << i;
    }
    // Moved to the page before, the frame leaves this one.
    view.frame(0);
    const QImage after = view.viewport()->grab().toImage();
    const QTextLine second = layout->lineAt(1);
    EXPECT_LT(qGray(after.pixel(x, int(top + second.y() + second.height() / 2))), qGray(plain) + 25);
}

}  // namespace
}  // namespace tess::test
