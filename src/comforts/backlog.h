#pragma once
// The backlog: the text of the last pages read, and the view that shows it over the
// game until the reader closes it.

#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <deque>

namespace tess {

class Backlog {
public:
    static constexpr int kPages = 200;

    void add(const QString& page);
    void clear() { pages_.clear(); }
    const std::deque<QString>& pages() const { return pages_; }
    // The pages, oldest first, a blank line between two.
    QString text() const;

private:
    std::deque<QString> pages_;
};

// Read-only, scrolled to the newest page when opened. Escape, a right click or turning
// the wheel on past the newest page close it.
class BacklogView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit BacklogView(QWidget* parent);
    void open(const QString& text);

signals:
    void closeRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};

}  // namespace tess
