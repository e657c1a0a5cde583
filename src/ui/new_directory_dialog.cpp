/*
 * Asks for the name of a new directory in a one-field dialog, leaving its use to the caller.
 */
#include "ui/new_directory_dialog.h"

#include "ui/site_new_buttons.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

CNewDirectoryDialog::CNewDirectoryDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("新規ディレクトリ作成"));
    m_name = new QLineEdit;
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("名前"), m_name);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(OkCancelButtons(this));
}

// Returns the text as typed, untrimmed, and empty when nothing was entered.
QString CNewDirectoryDialog::Name() const {
    return m_name->text();
}
