// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The translation the reader reads the game in, as the window's thread sees it: the one
// object that what chooses and loads translations sets, and that everything showing or
// saying the game's text reads. Without a catalog the game shows its own Japanese.

#include "translation/catalog.h"
#include "translation/script_text.h"

#include <QObject>
#include <QString>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace tess::translation {

class ActiveTranslation : public QObject {
    Q_OBJECT
public:
    struct State {
        std::shared_ptr<const Catalog> catalog;             // null: the original
        std::shared_ptr<const std::vector<ScriptEntry>> script;  // the keys of the script
        std::filesystem::path file;                         // the PO file it came from
        std::filesystem::path pictures;                     // its replacement pictures (may not exist)
    };

    const State& state() const { return state_; }
    bool active() const { return state_.catalog != nullptr && state_.script != nullptr; }
    // The header's language ("en", "pt_BR"); empty while the original is read.
    QString language() const { return active() ? state_.catalog->language() : QString(); }

    // The translation of the line or caption starting at `offset` in "datafile", or
    // nothing: the original is shown (no translation, an entry not translated yet or
    // fuzzy, or a line the translation does not know).
    std::optional<QString> translate(std::uint64_t offset) const {
        if (!active()) return std::nullopt;
        const ScriptEntry* entry = entryAt(*state_.script, offset);
        return entry ? state_.catalog->translate(*entry) : std::nullopt;
    }
    const ScriptEntry* entry(std::uint64_t offset) const {
        return state_.script ? entryAt(*state_.script, offset) : nullptr;
    }

    // Called on the window's thread only, with a catalog read elsewhere.
    void set(State state) {
        state_ = std::move(state);
        emit changed();
    }
    void clear() { set(State{}); }

signals:
    // The language or the catalog changed (a choice, a reload): what is on screen is
    // shown again in it, without leaving the page.
    void changed();

private:
    State state_;
};

}  // namespace tess::translation
