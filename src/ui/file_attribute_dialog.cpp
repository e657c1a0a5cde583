/*
 * Edits a permission number through a text field and nine boxes. SetNumber fills both, a click on
 * a box rewrites the field, and accept takes the result from the field. Until accept succeeds,
 * edits leave m_number as it was, so a cancelled dialog still returns the earlier number.
 */
#include "ui/file_attribute_dialog.h"

#include "ui/site_new_buttons.h"
#include "ui/site_new_checks.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
const int kBits[] = {4, 2, 1};      // read, write, execute within one digit
const int kDigits[] = {100, 10, 1}; // owner, group, others

// The decimal weight of box i: box 4, group write, is 10 * 2 = 20.
int BoxValue(int i) {
    return kDigits[i / 3] * kBits[i % 3];
}
} // namespace

CFileAttributeDialog::CFileAttributeDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("ファイル属性の変更"));
    m_numberField = new QLineEdit;
    m_numberField->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("新しい属性(&A):"), m_numberField);

    auto* groups = new QHBoxLayout;
    const QString groupTitles[] = {QStringLiteral("オーナー(&O)"), QStringLiteral("グループ(&G)"),
                                   QStringLiteral("その他(&N)")};
    const QString boxTitles[] = {QStringLiteral("読込可"), QStringLiteral("書込可"),
                                 QStringLiteral("実行可")};
    for (int g = 0; g < 3; ++g) {
        auto* group = new QGroupBox(groupTitles[g]);
        auto* column = new QVBoxLayout(group);
        for (int b = 0; b < 3; ++b) {
            QCheckBox*& box = m_boxes[g * 3 + b];
            box = new QCheckBox(boxTitles[b]);
            column->addWidget(box);
            // clicked comes from the user and not from setChecked, so SetNumber can set the boxes
            // one by one without the field being recomputed from a half-set state.
            connect(box, &QCheckBox::clicked, this, &CFileAttributeDialog::ShowNumberOfBoxes);
        }
        groups->addWidget(group);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(groups);
    layout->addWidget(OkCancelButtons(this));
    // This has to follow the loops, because SetNumber touches all nine boxes.
    SetNumber(m_number);
}

void CFileAttributeDialog::SetNumber(int number) {
    m_number = number;
    m_numberField->setText(QString::number(number));
    // 755 splits into 7, 5 and 5; 5 & 2 is 0, so the write boxes of group and others stay clear.
    // The first digit has no modulo, so the number should have at most three digits.
    const int digits[] = {number / 100, (number / 10) % 10, number % 10};
    for (int i = 0; i < 9; ++i) {
        m_boxes[i]->setChecked((digits[i / 3] & kBits[i % 3]) != 0);
    }
}

void CFileAttributeDialog::ShowNumberOfBoxes() {
    int number = 0;
    for (int i = 0; i < 9; ++i) {
        if (m_boxes[i]->isChecked()) {
            number += BoxValue(i);
        }
    }
    m_numberField->setText(QString::number(number));
}

void CFileAttributeDialog::accept() {
    qint64 number = 0;
    // The validator lets an empty field through, so the content is checked here. On failure the
    // dialog stays open and m_number keeps its value.
    if (!CheckNumberField(m_numberField, 0, 777, number)) {
        return;
    }
    m_number = static_cast<int>(number);
    QDialog::accept();
}
