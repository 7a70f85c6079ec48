#pragma once
// The player's own preferences (the window's scale, the full screen ...), kept for the
// user in the configuration folder (XDG: ~/.config/Tessaroon/Tessaroon.conf), never in
// the game folder: the game's own files stay exactly what the game writes.

#include <QSettings>
#include <QString>
#include <memory>

namespace tess {

inline std::unique_ptr<QSettings> openPreferences() {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tessaroon"),
                                       QStringLiteral("Tessaroon"));
}

}  // namespace tess
