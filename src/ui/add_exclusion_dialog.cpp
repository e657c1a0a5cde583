/*
 * Asks for a name to exclude and whether the exclusion is temporary or permanent. The constructor
 * builds the form with the temporary choice set; accept closes the dialog only when the name field
 * is not empty, and Name and Permanent then give the answers.
 */
#include "ui/add_exclusion_dialog.h"

#include "ui/site_new_buttons.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

CAddExclusionDialog::CAddExclusionDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("除外の追加"));
    m_name = new QLineEdit;
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("名前(&N)"), m_name);

    auto* how = new QGroupBox(QStringLiteral("除外方法"));
    auto* temporary = new QRadioButton(QStringLiteral("一時除外(&L)"));
    m_permanent = new QRadioButton(QStringLiteral("永久除外(&P)"));
    // Both buttons get the group box as parent, which makes them exclude each other, so Permanent
    // needs to read only one.
    temporary->setChecked(true);
    auto* howLayout = new QVBoxLayout(how);
    howLayout->addWidget(temporary);
    howLayout->addWidget(m_permanent);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("ﾛｰｶﾙPC側になく、ﾎｽﾄ側に存在するﾌｧｲﾙを除外指定します。")));
    layout->addLayout(form);
    layout->addWidget(how);
    layout->addWidget(OkCancelButtons(this));
}

QString CAddExclusionDialog::Name() const {
    return m_name->text();
}

bool CAddExclusionDialog::Permanent() const {
    return m_permanent->isChecked();
}

void CAddExclusionDialog::accept() {
    if (m_name->text().isEmpty()) {
        m_name->setFocus();
        return;
    }
    QDialog::accept();
}
