// SPDX-License-Identifier: GPL-3.0-or-later
#include "comforts/accessibility.h"

#include "app/main_form.h"
#include "app/notice.h"
#include "app/translations.h"
#include "app/widgets.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QHash>
#include <QPointer>

#include <algorithm>
#include <map>
#include <vector>

namespace tess {

namespace {

// A control that is pressed: an image button or a choice's caption. Its name is the one
// given, or the caption's text.
class PressableAccessible : public QAccessibleWidget {
public:
    explicit PressableAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && locked()) return QStringLiteral("？？？");
        if (t == QAccessible::Description && !captionOnOffer()) return QString();
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            // A caption as it is shown: in the language read, its rows one sentence again.
            if (auto* caption = qobject_cast<JapaneseLabel*>(widget()); caption && caption->showsOtherLines())
                return caption->shownText().replace(QLatin1Char('\n'), QLatin1Char(' '));
            if (auto* label = qobject_cast<QLabel*>(widget())) return label->text();
        }
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        // A choice's caption stays on the window, covered or empty, after its choice:
        // only while its choice is offered is it there for a reader.
        if (!captionOnOffer()) {
            s.invisible = true;
            s.focusable = false;
        }
        if (locked()) s.disabled = true;  // shown as "？？？": it opens nothing yet
        return s;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action != pressAction() || !widget()->isEnabled() || !widget()->isVisibleTo(widget()->window())) return;
        if (auto* button = qobject_cast<ImageButton*>(widget())) emit button->clicked();
        else if (auto* caption = qobject_cast<ClickLabel*>(widget())) emit caption->clicked();
    }

private:
    const MainForm* form() const { return qobject_cast<const MainForm*>(widget()->window()); }
    // An extras button of the title whose room the reader has not opened yet: it shows
    // the locked picture.
    bool locked() const {
        const MainForm* f = form();
        if (!f) return false;
        const QWidget* extras[] = {nullptr, f->CGImage, f->SceneImage, f->MusicImage, f->AnimeImage};
        for (int i = 1; i <= 4; ++i)
            if (widget() == extras[i]) return f->EndFlag[std::size_t(i)] != 1;
        return false;
    }
    bool captionOnOffer() const {
        const MainForm* f = form();
        if (!f || !qobject_cast<ClickLabel*>(widget())) return true;
        for (int i = 0; i < 2; ++i)
            if (widget() == f->lblSel[i]) return f->imgSel[i]->isVisible() && !f->lblSel[i]->text().isEmpty();
        return true;
    }
};

// One page of the text window as a screen reader is given it: a child of the text
// window that takes the reader's focus when the page comes. Screen readers (Orca among
// them) say a label's changed text only while something else causes it, but always
// speak a newly focused object; every page is therefore an object of its own, and the
// reader's speech of the page before is cut off by it. Its role is one readers do not
// name, so what is heard is the page and nothing more.
class PageAccessible : public QAccessibleInterface {
public:
    PageAccessible(QWidget* textWindow, QString text) : textWindow_(textWindow), text_(std::move(text)) {}

    bool isValid() const override { return textWindow_; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return parent() ? parent()->window() : nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return textWindow_ ? QAccessible::queryAccessibleInterface(textWindow_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? text_ : QString(); }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return parent() ? parent()->rect() : QRect(); }
    QAccessible::Role role() const override { return QAccessible::Client; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.focusable = true;
        s.focused = current;
        s.readOnly = true;
        s.multiLine = true;
        s.invisible = !textWindow_ || !textWindow_->isVisible();
        return s;
    }

    bool current = false;

private:
    QPointer<QWidget> textWindow_;
    QString text_;
};

// The text window's page as screen readers are given it (without the carriage returns
// of its line ends).
QString shownText(const QWidget* textWindow) {
    if (auto* label = qobject_cast<const JapaneseLabel*>(textWindow)) return label->shownText();
    return static_cast<const QLabel*>(textWindow)->text();
}

QString pageText(const QWidget* textWindow) {
    // (Without the blanks around it either: the title's text window is a run of
    // ideographic spaces before the game's name.) What it shows: the page in the language
    // read.
    return shownText(textWindow).remove(QLatin1Char('\r')).trimmed();
}

// The page on screen, as its own object (see PageAccessible).
std::map<const QObject*, QAccessible::Id>& pageOf() {
    static std::map<const QObject*, QAccessible::Id> pages;
    return pages;
}

QAccessibleInterface* currentPage(const QObject* textWindow) {
    const auto it = pageOf().find(textWindow);
    return it == pageOf().end() ? nullptr : QAccessible::accessibleInterface(it->second);
}

// The text window: static text whose text is the page, with the text interface screen
// readers read and follow; the page on screen is its one child.
class TextWindowAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TextWindowAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::StaticText) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString page() const { return pageText(widget()); }
    // (The same name as the page object it holds, so readers take the window as a mere
    // frame around it and do not say the page twice.)
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return page();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        return s;
    }
    int childCount() const override { return currentPage(object()) ? 1 : 0; }
    QAccessibleInterface* child(int index) const override { return index == 0 ? currentPage(object()) : nullptr; }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child == currentPage(object()) ? 0 : -1;
    }
    QAccessibleInterface* focusChild() const override {
        QAccessibleInterface* page = currentPage(object());
        return page && page->state().focused ? page : nullptr;
    }

    // The text interface: the whole page, nothing selected.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override { return page().mid(start, end - start); }
    int characterCount() const override { return int(page().size()); }
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = 0;
        *end = std::max(offset, 0);
        return QString();
    }
};

// A thumbnail of the gallery's grid.
class CellAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    CellAccessible(QAccessibleInterface* area, int index) : area_(area), index_(index) {}

    bool isValid() const override { return area_ && area_->isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return area_->window(); }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return area_; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        constexpr int kColumns = 4, kWidth = 160, kHeight = 120;
        const QRect r = area_->rect();
        return QRect(r.x() + PictureBox::kFrame + (index_ % kColumns) * kWidth,
                     r.y() + PictureBox::kFrame + (index_ / kColumns) * kHeight, kWidth, kHeight);
    }
    QAccessible::Role role() const override { return QAccessible::Graphic; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QAccessibleInterface* area_;
    int index_;
};

struct OwnedCells : AccessibleCells {
    const QObject* owner = nullptr;
};

std::map<const QObject*, OwnedCells>& cellsOf() {
    static std::map<const QObject*, OwnedCells> cells;
    return cells;
}

// The thumbnail the keyboard's frame is on, per picture area (-1: none).
std::map<const QObject*, int>& framedCellOf() {
    static std::map<const QObject*, int> framed;
    return framed;
}

int framedCell(const QObject* area) {
    const auto it = framedCellOf().find(area);
    return it == framedCellOf().end() ? -1 : it->second;
}

QStringList cellNames(const QObject* area) {
    const auto it = cellsOf().find(area);
    return it != cellsOf().end() && it->second.names ? it->second.names() : QStringList();
}

// The picture area: the picture, or while the gallery's grid is up, its thumbnails.
class PictureAccessible : public QAccessibleWidget {
public:
    explicit PictureAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Graphic) {}
    ~PictureAccessible() override {
        for (QAccessible::Id id : ids_) QAccessible::deleteAccessibleInterface(id);
    }
    int childCount() const override { return int(cellNames(object()).size()) + QAccessibleWidget::childCount(); }
    QAccessibleInterface* child(int index) const override {
        const int cells = int(cellNames(object()).size());
        if (index >= cells) return controlAt(index - cells);
        if (index < 0) return nullptr;
        while (int(ids_.size()) <= index) {
            auto* cell = new CellAccessible(const_cast<PictureAccessible*>(this), int(ids_.size()));
            ids_.push_back(QAccessible::registerAccessibleInterface(cell));
        }
        return QAccessible::accessibleInterface(ids_[std::size_t(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (std::size_t i = 0; i < ids_.size(); ++i)
            if (QAccessible::accessibleInterface(ids_[i]) == child) return int(i) < int(cellNames(object()).size()) ? int(i) : -1;
        const std::vector<QAccessibleInterface*> controls = controlsInOrder();
        const auto at = std::find(controls.begin(), controls.end(), child);
        return at == controls.end() ? -1 : int(at - controls.begin()) + int(cellNames(object()).size());
    }

private:
    // The controls on the picture (the title's buttons among them) in the order a
    // sighted reader meets them: top to bottom, then left to right.
    std::vector<QAccessibleInterface*> controlsInOrder() const {
        std::vector<QAccessibleInterface*> controls;
        for (int i = 0; i < QAccessibleWidget::childCount(); ++i)
            if (QAccessibleInterface* c = QAccessibleWidget::child(i)) controls.push_back(c);
        std::stable_sort(controls.begin(), controls.end(), [](QAccessibleInterface* a, QAccessibleInterface* b) {
            const QWidget* wa = qobject_cast<const QWidget*>(a->object());
            const QWidget* wb = qobject_cast<const QWidget*>(b->object());
            if (!wa || !wb) return false;
            return std::pair(wa->y(), wa->x()) < std::pair(wb->y(), wb->x());
        });
        return controls;
    }
    QAccessibleInterface* controlAt(int index) const {
        const std::vector<QAccessibleInterface*> controls = controlsInOrder();
        return index >= 0 && index < int(controls.size()) ? controls[std::size_t(index)] : nullptr;
    }

    mutable std::vector<QAccessible::Id> ids_;
};

QString CellAccessible::text(QAccessible::Text t) const {
    if (t != QAccessible::Name) return QString();
    const QStringList names = cellNames(area_->object());
    return index_ < names.size() ? names[index_] : QString();
}

QAccessible::State CellAccessible::state() const {
    QAccessible::State s;
    s.focusable = true;
    s.focused = framedCell(area_->object()) == index_;
    return s;
}

void CellAccessible::doAction(const QString& action) {
    if (action != pressAction()) return;
    const auto it = cellsOf().find(area_->object());
    if (it != cellsOf().end() && it->second.press && index_ < cellNames(area_->object()).size()) it->second.press(index_);
}

// Where status messages are told: an object of no size whose role screen readers
// announce each time it shows (as they do a desktop's notifications).
constexpr const char* kAnnouncer = "statusAnnouncer";

// A list one of whose entries is chosen (the settings window's sizes and fittings): named
// by its label, its chosen entry given as its text (the one way screen readers find a
// closed list's value here), and each new choice told as a change of that text, which
// they say while the list has the focus.
class ListAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ListAccessible(QComboBox* list) : QAccessibleWidget(list, QAccessible::ComboBox) {
        QObject::connect(list, &QComboBox::currentTextChanged, list,
                         [list, before = list->currentText()](const QString& now) mutable {
                             if (now == before) return;
                             // The new entry first, then the old one out after it: told
                             // the other way round, readers take the old entry's going
                             // for a deleted selection and say so.
                             QAccessibleTextInsertEvent added(list, 0, now);
                             QAccessible::updateAccessibility(&added);
                             QAccessibleTextRemoveEvent gone(list, int(now.size()), before);
                             QAccessible::updateAccessibility(&gone);
                             before = now;
                         });
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return current();
        return QAccessibleWidget::text(t);  // the name: the form's label beside it
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = list()->view() && list()->view()->isVisible();
        s.collapsed = !s.expanded;
        return s;
    }
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& action) override {
        if (action == showMenuAction() || action == pressAction()) list()->showPopup();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // The text interface: the chosen entry, all of it selected as a list's entry is.
    void selection(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
    }
    int selectionCount() const override { return current().isEmpty() ? 0 : 1; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override { return current().mid(start, end - start); }
    int characterCount() const override { return int(current().size()); }
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = 0;
        *end = std::max(offset, 0);
        return QString();
    }

private:
    QComboBox* list() const { return static_cast<QComboBox*>(widget()); }
    QString current() const { return list()->currentText(); }
};

class AnnouncerAccessible : public QAccessibleWidget {
public:
    explicit AnnouncerAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Notification) {}
};

QAccessibleInterface* controlFactory(const QString&, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    auto* w = static_cast<QWidget*>(object);
    if (w->objectName() == QLatin1String(kAnnouncer)) return new AnnouncerAccessible(w);
    if (qobject_cast<ImageButton*>(w) || qobject_cast<ClickLabel*>(w)) return new PressableAccessible(w);
    if (qobject_cast<PictureBox*>(w)) return new PictureAccessible(w);
    if (w->objectName() == QLatin1String("textWindow")) return new TextWindowAccessible(w);
    if (auto* list = qobject_cast<QComboBox*>(w); list && !list->isEditable()) return new ListAccessible(list);
    // A box holding a row of choices (radio buttons): a group named by its label, which
    // readers say as the focus comes into it.
    if (w->objectName() == QLatin1String(kChoiceGroup)) return new QAccessibleWidget(w, QAccessible::Grouping);
    return nullptr;
}

}  // namespace

void installAccessibleControls() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(controlFactory);
    // The short notices beside the window (a save, a screenshot) are status messages.
    Notice::setAnnouncer([](QMainWindow& window, const QString& text) { announceStatus(&window, text); });
}

void nameControls(MainForm& form) {
    // In the player's language, now and whenever it changes.
    whenLanguageChanges(&form, [&form] {
        const std::pair<QWidget*, const char*> names[] = {
            {form.NewGameImage, QT_TRANSLATE_NOOP("tess::Accessibility", "ニューゲーム")},
            {form.LoadGameImage, QT_TRANSLATE_NOOP("tess::Accessibility", "ロード")},
            {form.CGImage, QT_TRANSLATE_NOOP("tess::Accessibility", "CGモード")},
            {form.SceneImage, QT_TRANSLATE_NOOP("tess::Accessibility", "シーン回想")},
            {form.MusicImage, QT_TRANSLATE_NOOP("tess::Accessibility", "音楽鑑賞")},
            {form.AnimeImage, QT_TRANSLATE_NOOP("tess::Accessibility", "ムービー鑑賞")},
            {form.EndImage, QT_TRANSLATE_NOOP("tess::Accessibility", "おわり")},
            {form.imgAhead, QT_TRANSLATE_NOOP("tess::Accessibility", "次へ")},
            {form.CGGo, QT_TRANSLATE_NOOP("tess::Accessibility", "次のページ")},
            {form.CGBack, QT_TRANSLATE_NOOP("tess::Accessibility", "前のページ")},
            {form.MusicPlay, QT_TRANSLATE_NOOP("tess::Accessibility", "再生")},
            {form.MusicStop, QT_TRANSLATE_NOOP("tess::Accessibility", "停止")},
            {form.MusicGo, QT_TRANSLATE_NOOP("tess::Accessibility", "次のページ")},
            {form.MusicBack, QT_TRANSLATE_NOOP("tess::Accessibility", "前のページ")},
            {form.SystemBack, QT_TRANSLATE_NOOP("tess::Accessibility", "戻る")},
            {form.imgSel[0], QT_TRANSLATE_NOOP("tess::Accessibility", "選択肢１")},
            {form.imgSel[1], QT_TRANSLATE_NOOP("tess::Accessibility", "選択肢２")},
            {form.Picture1, QT_TRANSLATE_NOOP("tess::Accessibility", "画面")},
        };
        for (const auto& [widget, name] : names)
            widget->setAccessibleName(QCoreApplication::translate("tess::Accessibility", name));
        form.Label1->setAccessibleDescription(QCoreApplication::translate("tess::Accessibility", "本文"));
        form.Label2->setAccessibleDescription(QCoreApplication::translate("tess::Accessibility", "ページ"));
    });
}

void setAccessibleCells(PictureBox* area, const QObject* owner, AccessibleCells cells) {
    OwnedCells& entry = cellsOf()[area];
    static_cast<AccessibleCells&>(entry) = std::move(cells);
    entry.owner = owner;
    // Whichever goes first takes the cells with it; an area or an owner that comes later
    // at the same address keeps its own.
    const auto drop = [area, owner] {
        const auto it = cellsOf().find(area);
        if (it == cellsOf().end() || it->second.owner != owner) return;
        cellsOf().erase(it);
        framedCellOf().erase(area);
    };
    QObject::connect(area, &QObject::destroyed, owner, drop);
    QObject::connect(owner, &QObject::destroyed, area, drop);
}

void focusControl(QWidget* control) {
    if (!control->isVisible()) return;
    if (QWidget* window = control->window())
        if (auto* area = window->findChild<PictureBox*>()) framedCellOf()[area] = -1;
    if (!control->hasFocus()) control->setFocus(Qt::TabFocusReason);
}

void focusCell(PictureBox* area, int cell) {
    framedCellOf()[area] = cell;
    if (!QAccessible::isActive() || cell < 0 || cell >= cellNames(area).size()) return;
    QAccessibleInterface* picture = QAccessible::queryAccessibleInterface(area);
    if (!picture) return;
    if (QAccessibleInterface* thumbnail = picture->child(cell)) {
        QAccessibleEvent focus(thumbnail, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

void announcePage(QWidget* textWindow, const QString& before) {
    if (!QAccessible::isActive() || !textWindow->isVisible()) return;
    const QString now = shownText(textWindow);
    QAccessibleTextUpdateEvent changed(textWindow, 0, before, now);
    QAccessible::updateAccessibility(&changed);
    // The keyboard goes on being handled by the window; what is left focused is a control
    // hidden with the screen it was on (a caption of the choice).
    if (QWidget* held = QApplication::focusWidget(); held && held->window() == textWindow->window() && held != textWindow)
        held->clearFocus();
    // A new object for the new page, which takes the reader's focus; the one before goes.
    const auto old = pageOf().find(textWindow);
    const QAccessible::Id before_id = old == pageOf().end() ? 0 : old->second;
    auto* page = new PageAccessible(textWindow, pageText(textWindow));
    page->current = true;
    pageOf()[textWindow] = QAccessible::registerAccessibleInterface(page);
    if (old == pageOf().end())
        QObject::connect(textWindow, &QObject::destroyed, [textWindow] { pageOf().erase(textWindow); });
    QAccessibleEvent added(page, QAccessible::ObjectCreated);
    QAccessible::updateAccessibility(&added);
    QAccessibleEvent focus(page, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
    if (before_id) {
        if (auto* gone = QAccessible::accessibleInterface(before_id)) {
            static_cast<PageAccessible*>(gone)->current = false;
            QAccessibleEvent removed(gone, QAccessible::ObjectDestroyed);
            QAccessible::updateAccessibility(&removed);
        }
        QAccessible::deleteAccessibleInterface(before_id);
    }
}

void announceStatus(QWidget* window, const QString& text) {
    if (!QAccessible::isActive() || text.trimmed().isEmpty()) return;
    auto* announcer = window->findChild<QWidget*>(QLatin1String(kAnnouncer), Qt::FindDirectChildrenOnly);
    if (!announcer) {
        announcer = new QWidget(window);
        announcer->setObjectName(QLatin1String(kAnnouncer));
        announcer->setAttribute(Qt::WA_TransparentForMouseEvents);
        announcer->setFocusPolicy(Qt::NoFocus);
        announcer->setGeometry(0, 0, 0, 0);
    }
    // Shown anew with the message as its name: the showing is what is announced.
    announcer->hide();
    announcer->setAccessibleName(text.trimmed());
    announcer->show();
}

void announceChoice(QWidget* first, const QStringList& captions) {
    if (!QAccessible::isActive() || !first->isVisible()) return;
    QStringList quoted;
    for (const QString& c : captions) 
        quoted << QCoreApplication::translate("tess::Accessibility", "「%1」", "a choice's caption").arg(c);
    first->setAccessibleDescription(QCoreApplication::translate("tess::Accessibility", "選択肢: ") +
                                    quoted.join(QString()));
    if (first->focusPolicy() == Qt::NoFocus) first->setFocusPolicy(Qt::ClickFocus);
    first->setFocus(Qt::OtherFocusReason);
}

}  // namespace tess
