// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The version dialog: title, version, description, credits and a notice, closed by OK,
// Enter or Escape.

#include <QDialog>

class QLabel;
class QPushButton;

namespace tess {

class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent);

    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblDescription = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblDisclaimer = nullptr;
    QPushButton* cmdOK = nullptr;

    void Form_Load();
    void cmdOK_Click();

    static QString applicationTitle() { return QStringLiteral("Tessaroon"); }
};

}  // namespace tess
