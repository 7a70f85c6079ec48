// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one failure a command can raise while the scenario is being read. The reader that
// armed the error path catches it and shows its description to the player.

#include <QCoreApplication>
#include <QString>
#include <stdexcept>

namespace tess {

class ScenarioError : public std::runtime_error {
    Q_DECLARE_TR_FUNCTIONS(tess::ScenarioError)

public:
    explicit ScenarioError(const QString& description)
        : std::runtime_error(description.toStdString()), description_(description) {}
    const QString& description() const { return description_; }

    // The descriptions the player sees, each naming what was wrong.
    static ScenarioError fileNotFound(const QString& name) {
        return ScenarioError(tr("ファイルが見つかりません。\n%1").arg(name));
    }
    static ScenarioError unreadable(const QString& name) {
        return ScenarioError(tr("ファイルを読み込めません。\n%1").arg(name));
    }
    static ScenarioError cannotWrite(const QString& name) {
        return ScenarioError(tr("ファイルに書き込めません。\n%1").arg(name));
    }
    static ScenarioError pastEnd(const QString& name) {
        return ScenarioError(tr("ファイルにこれ以上データがありません。\n%1").arg(name));
    }
    static ScenarioError outOfRange(const QString& what) {
        return ScenarioError(tr("インデックスが有効範囲にありません。\n%1").arg(what));
    }
    static ScenarioError typeMismatch(const QString& what) {
        return ScenarioError(tr("型が一致しません。\n%1").arg(what));
    }
    static ScenarioError overflow(const QString& what) {
        return ScenarioError(tr("オーバーフローしました。\n%1").arg(what));
    }

private:
    QString description_;
};

}  // namespace tess
