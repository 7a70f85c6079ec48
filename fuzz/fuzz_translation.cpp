// SPDX-License-Identifier: GPL-3.0-or-later
// A fuzzed translation: read as a PO file through gettext's library (with the bounds and
// checks the player puts before it), read as a script for its entries, and its text laid
// out as a translated page and as a choice caption. No crash, no hang, no runaway.
#include "translation/catalog.h"
#include "translation/layout.h"

#include <QGuiApplication>
#include <cstdint>
#include <string>

namespace {
QGuiApplication* app = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app = new QGuiApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    using namespace tess::translation;

    tess::LineReader script = tess::LineReader::fromBytes(bytes);
    const std::vector<ScriptEntry> entries = scriptEntries(script);
    const auto read = Catalog::parse(bytes, QStringLiteral("fuzz.po"));
    if (const Catalog* catalog = std::get_if<Catalog>(&read)) {
        catalog->isForAnotherGame(entries);
        for (const ScriptEntry& e : entries) catalog->translate(e);
    } else if (std::get<CatalogProblem>(read).message().isEmpty()) {
        __builtin_trap();
    }

    const QString text = QString::fromUtf8(bytes);
    const QStringList lines = text.split(u'\n');
    // The width comes from the input too, so narrow windows are tried as well.
    const qreal width = 10 + (size ? data[0] : 0) * 3;
    const auto pages = layOutPage(lines, Measure([](QStringView s) { return 10.0 * s.size(); }), TextBox{width, 4});
    qsizetype rows = 0;
    for (const QStringList& p : pages) rows += p.size();
    if (pages.isEmpty() || rows > text.size() + lines.size() + 1) __builtin_trap();
    static const QFont font = latinFont(24);
    layOutPage(lines.mid(0, 8), measureOf(font), TextBox{645, 4});
    fitCaption(lines.first().left(400), font, QSizeF(593, 41), 14);
    return 0;
}
