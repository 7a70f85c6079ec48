// SPDX-License-Identifier: GPL-3.0-or-later
// How the form reads pictures and writes records in the game folder.
#include "app/main_form.h"
#include "app/design_art.h"
#include "platform/seq_file.h"
#include "scenario/scenario_error.h"
#include "translation/replacement_pictures.h"

#include <limits>
#include <tuple>

namespace tess {

QString MainForm::fullName(const QString& name) const {
    return folder_.prefix() + QLatin1Char('\\') + name;
}

std::optional<QImage> MainForm::tryLoadPicture(const QString& name) const {
    // The translation's own picture of that name first (its title words, its buttons);
    // one it lacks, or cannot show, is the game's.
    if (translation_.active())
        if (auto own = translation::replacementPicture(translation_.state().pictures, name)) return own;
    auto path = folder_.find(name);
    if (!path) return std::nullopt;
    const auto bytes = readFileBytes(*path);
    if (!bytes || bytes->size() > size_t(std::numeric_limits<int>::max())) return std::nullopt;
    QImage img;
    if (!img.loadFromData(reinterpret_cast<const uchar*>(bytes->data()), static_cast<int>(bytes->size())))
        return std::nullopt;
    return img;
}

QImage MainForm::loadPicture(const QString& name) const {
    QString shown = name;
    if (shown.startsWith(QLatin1Char('\\'))) shown.remove(0, 1);
    if (!folder_.find(name)) throw ScenarioError::fileNotFound(shown);
    auto img = tryLoadPicture(name);
    if (!img) throw ScenarioError::unreadable(shown);
    return *img;
}

void MainForm::showPictureFile(const QString& name) {
    // Outside the scenario a missing picture leaves the area as it was.
    if (auto img = tryLoadPicture(name)) {
        Picture1->setPicture(*img);
        Picture1->refresh();
    }
}

void MainForm::setButtonPictureFile(ImageButton* button, const QString& name) {
    if (auto img = tryLoadPicture(name)) {
        button->setPicture(*img);
        button->refresh();
    }
}

void MainForm::titleButtonsFollowTranslation() {
    // Made later, from the translation then active.
    if (!designLoaded_) return;
    const std::array<std::tuple<ImageButton*, QString, QString>, 3> buttons{{
        {NewGameImage, QStringLiteral("\\Data\\NewGame.bmp"), QStringLiteral("はじめから")},
        {LoadGameImage, QStringLiteral("\\Data\\loadGame.bmp"), QStringLiteral("つづきから")},
        {EndImage, QStringLiteral("\\Data\\End.bmp"), QStringLiteral("おわり")},
    }};
    for (const auto& [button, file, words] : buttons) {
        button->setPicture(tryLoadPicture(file).value_or(art::titleButton(words)));
        button->refresh();
    }
}

void MainForm::writeRecord(const QString& name, const std::string& bytes) {
    if (!writeFileAtomically(folder_.recordForWriting(name), bytes)) throw ScenarioError::cannotWrite(name);
}

}  // namespace tess
