/*
 * Edits the pair of folders that mirror each other. Fill copies both from the mirror settings into
 * the fields, PickFolder lets a dialog fill in the local one, and Leave tests the fields and
 * writes them back. With checking on, an empty local folder keeps the user on the page, while an
 * empty host folder only needs a yes.
 */
#include "ui/site_new_dir_page.h"

#include "ui/site_new.h"
#include "ui/site_new_checks.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CSiteNewDir::CSiteNewDir(CSiteNew& sheet) : CSiteNewPage(sheet, QStringLiteral("対応するﾃﾞｨﾚｸﾄﾘ")) {
    m_local = new QLineEdit;
    auto* browse = new QPushButton(QStringLiteral("参照..."));
    connect(browse, &QPushButton::clicked, this, &CSiteNewDir::PickFolder);
    m_host = new QComboBox;
    m_host->setEditable(true);
    // Pressing Return adds nothing to the drop-down list; a typed name exists only as edit text,
    // which Leave reads with currentText.
    m_host->setInsertPolicy(QComboBox::NoInsert);
    // Host folder names are case-sensitive; completing "home" to "homepage" changes the folder.
    m_host->setCompleter(nullptr);
    m_host->addItems(
        {QStringLiteral("WWW"), QStringLiteral("public_html"), QStringLiteral("homepage")});
    Watch(m_local);
    Watch(m_host);

    auto* layout = new QGridLayout(this);
    layout->addWidget(Label(QStringLiteral("ﾛｰｶﾙ側ﾃﾞｨﾚｸﾄﾘ(&L)"), m_local), 0, 0, 1, 2);
    layout->addWidget(m_local, 1, 0);
    layout->addWidget(browse, 1, 1);
    layout->addWidget(Label(QStringLiteral("FTPｻｲﾄ側ﾃﾞｨﾚｸﾄﾘ(&H)"), m_host), 2, 0, 1, 2);
    layout->addWidget(m_host, 3, 0);
    layout->setRowStretch(4, 1);
}

void CSiteNewDir::Fill() {
    m_local->setText(ToQ(Mirror().localFolder));
    m_host->setEditText(ToQ(Mirror().hostFolder));
}

void CSiteNewDir::PickFolder() {
    const QString folder = QFileDialog::getExistingDirectory(
        this, QStringLiteral("ﾛｰｶﾙﾃﾞｨﾚｸﾄﾘの選択"), m_local->text(), QFileDialog::ShowDirsOnly);
    // A cancelled dialog returns an empty string, and the folder already entered then stays.
    if (!folder.isEmpty()) {
        m_local->setText(folder);
    }
}

bool CSiteNewDir::Leave(bool check) {
    if (check && m_local->text().isEmpty()) {
        ShowInputError(this, QStringLiteral("ﾛｰｶﾙ側のﾃﾞｨﾚｸﾄﾘが指定されていません。\n"
                                            "直接記入するか参照ﾎﾞﾀﾝで入力してください。"));
        m_local->setFocus();
        return false;
    }
    if (check && m_host->currentText().isEmpty() &&
        !AskYesNo(this, QStringLiteral("ﾎｽﾄﾃﾞｨﾚｸﾄﾘを指定しない場合はﾛｸﾞｲﾝしたときのﾕｰｻﾞの"
                                       "ﾎｰﾑﾃﾞｨﾚｸﾄﾘを基準としますがよいですか？"))) {
        m_host->setFocus();
        return false;
    }
    // Both tests come before the first write, so a refused page leaves the settings as they were.
    // With check false, empty fields are stored too.
    Mirror().localFolder = ToStd(m_local->text());
    Mirror().hostFolder = ToStd(m_host->currentText());
    return true;
}
