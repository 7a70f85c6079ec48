// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/gettext_po.h"

#include <gettext-po.h>

#include <cstdlib>
#include <memory>
#include <mutex>

namespace tess::translation {

namespace {

// Serialises every call into the library, because its error handlers report through the single
// global `collected`.
std::mutex libraryLock;
// Where the handlers below collect, while a call holds libraryLock.
std::vector<PoProblem>* collected = nullptr;

// Warnings are dropped, and so is any report while no read or write is collecting.
void collect(int severity, const char* filename, size_t lineno, const char* text) {
    (void)filename;
    if (severity == PO_SEVERITY_WARNING || !collected) return;
    PoProblem p;
    p.line = filename && lineno != size_t(-1) && lineno < size_t(1) << 31 ? int(lineno) : 0;
    p.message = QString::fromUtf8(text ? text : "").trimmed();
    collected->push_back(std::move(p));
}

// A fatal error "must not return" by the library's word; the places that raise one
// while reading are its last step (the count of errors), so returning is safe there, and
// the problem has been collected either way.
void onError(int severity, po_message_t, const char* filename, size_t lineno, size_t, int, const char* text) {
    collect(severity, filename, lineno, text);
}

// Reports the two texts of a two-part error joined by a space, at the first location.
void onError2(int severity, po_message_t, const char* filename1, size_t lineno1, size_t, int, const char* text1,
              po_message_t, const char*, size_t, size_t, int, const char* text2) {
    QByteArray both = QByteArray(text1 ? text1 : "") + ' ' + QByteArray(text2 ? text2 : "");
    collect(severity, filename1, lineno1, both.constData());
}

const po_xerror_handler kHandler = {onError, onError2};

struct FileFree {
    void operator()(po_file_t f) const { po_file_free(f); }
};

QString fromC(const char* s) { return s ? QString::fromUtf8(s) : QString(); }

}  // namespace

PoRead readPoFile(const std::string& path, const std::function<void(const PoMessageBytes&)>& each) {
    PoRead read;
    std::lock_guard lock(libraryLock);
    // Errors are collected only while the library parses; iteration below adds none.
    collected = &read.errors;
    std::unique_ptr<po_file, FileFree> file(po_file_read(path.c_str(), &kHandler));
    collected = nullptr;
    // An unparsable or unopenable file returns with `opened` false and whatever errors were
    // collected.
    if (!file) return read;
    read.opened = true;
    if (const char* header = po_file_domain_header(file.get(), nullptr)) {
        read.header = QString::fromUtf8(header);
        // The header text belongs to the caller and is released with free().
        std::free(const_cast<char*>(header));
    }
    po_message_iterator_t it = po_message_iterator(file.get(), nullptr);
    while (po_message_t m = po_next_message(it)) {
        // Obsolete ("#~") entries are skipped.
        if (po_message_is_obsolete(m)) continue;
        const char* ctx = po_message_msgctxt(m);
        const char* id = po_message_msgid(m);
        // The header is the entry with no context and an empty msgid.
        if (!ctx && id && !*id) continue;  // the header
        if (each) {
            const bool plural = po_message_msgid_plural(m) != nullptr;
            // The pointers belong to `file`, which is freed on return, so the callback must copy
            // what it keeps; a plural entry gets a null translation.
            each({ctx, id ? id : "", plural ? nullptr : po_message_msgstr(m), po_message_is_fuzzy(m) != 0});
            continue;
        }
        // Without a callback, each entry is converted to QString and kept in `read.messages`.
        PoMessage msg;
        msg.hasContext = ctx != nullptr;
        msg.context = fromC(ctx);
        msg.id = fromC(id);
        msg.plural = po_message_msgid_plural(m) != nullptr;
        if (!msg.plural) msg.translation = fromC(po_message_msgstr(m));
        msg.fuzzy = po_message_is_fuzzy(m);
        read.messages.push_back(std::move(msg));
    }
    po_message_iterator_free(it);
    return read;
}

QString poHeaderField(const QString& header, const char* field) {
    const QByteArray bytes = header.toUtf8();
    char* value = po_header_field(bytes.constData(), field);
    QString result = fromC(value);
    std::free(value);
    // A field that is absent gives an empty string.
    return result.trimmed();
}

QString writePoFile(const std::string& path, const QString& headerText, const QString& headerComment,
                    bool fuzzyHeader, const std::vector<PoEntryOut>& entries) {
    std::lock_guard lock(libraryLock);
    std::unique_ptr<po_file, FileFree> file(po_file_create());
    po_message_iterator_t it = po_message_iterator(file.get(), nullptr);
    // The header goes in first, as the msgid "" entry, and then the entries in the given order.
    po_message_t header = po_message_create();
    po_message_set_msgid(header, "");
    po_message_set_msgstr(header, headerText.toUtf8().constData());
    if (!headerComment.isEmpty()) po_message_set_extracted_comments(header, headerComment.toUtf8().constData());
    po_message_set_fuzzy(header, fuzzyHeader);
    po_message_insert(it, header);
    for (const PoEntryOut& e : entries) {
        po_message_t m = po_message_create();
        po_message_set_msgctxt(m, e.context.toUtf8().constData());
        po_message_set_msgid(m, e.id.toUtf8().constData());
        po_message_set_msgstr(m, e.translation.toUtf8().constData());
        if (!e.extracted.isEmpty()) po_message_set_extracted_comments(m, e.extracted.toUtf8().constData());
        for (const QString& ref : e.references) {
            const qsizetype colon = ref.lastIndexOf(u':');
            po_message_add_filepos(m, ref.left(colon).toUtf8().constData(), size_t(ref.mid(colon + 1).toLongLong()));
        }
        po_message_insert(it, m);
    }
    po_message_iterator_free(it);
    std::vector<PoProblem> problems;
    // Only problems raised while writing are collected.
    collected = &problems;
    po_file_write(file.get(), path.c_str(), &kHandler);
    collected = nullptr;
    // A path of "-" writes to standard output, which is flushed so that the text is out before the
    // caller goes on.
    if (path == "-") std::fflush(stdout);
    // The first problem's message is returned; an empty string means the write succeeded.
    if (!problems.empty()) return problems.front().message;
    return {};
}

}  // namespace tess::translation
