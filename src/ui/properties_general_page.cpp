/*
 * Edits four application settings held in memory and helps to fill in the start-up command. The
 * controls are set from the shared settings object, and Write copies them back before saving that
 * object to the store. The file picker replaces the command text with a quoted path and reports it
 * as if it had been typed. Both the settings and the store are held by reference and must outlive
 * the page.
 */
#include "ui/properties_general_page.h"

#include "platform/settings_store.h"
#include "ui/app_settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

CSyncProp1::CSyncProp1(CAppSettings& settings, SettingsStore& store)
    : CSyncPropPage(QStringLiteral("一般"), QStringLiteral("properties.html#general")),
      m_settings(settings), m_store(store),
      m_iconic(new QCheckBox(QStringLiteral("転送中はアイコンになる(&I)"))),
      m_openMru(new QCheckBox(QStringLiteral("起動時に最後に開いたサイトを開く(&M)"))),
      m_delHostFirst(new QCheckBox(QStringLiteral("ホスト側の削除を優先する(&D)"))),
      m_command(new QLineEdit) {
    m_iconic->setChecked(settings.m_bIconicIntrans);
    m_openMru->setChecked(settings.m_bOpenMRU);
    m_delHostFirst->setChecked(settings.m_bDelHostFirst);
    m_command->setText(ToQ(settings.m_strExecAtCommand));
    for (QCheckBox* box : {m_iconic, m_openMru, m_delHostFirst})
        Watch(box);
    Watch(m_command);

    auto* pick = new QToolButton;
    pick->setIcon(QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon));
    pick->setToolTip(QStringLiteral("実行ファイルを選ぶ"));
    connect(pick, &QToolButton::clicked, this, &CSyncProp1::PickCommand);
    auto* label = new QLabel(QStringLiteral("起動時に下記のコマンドラインを実行する(&E)"));
    label->setBuddy(m_command);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_iconic, 0, 0, 1, 2);
    layout->addWidget(m_openMru, 1, 0, 1, 2);
    layout->addWidget(m_delHostFirst, 2, 0, 1, 2);
    layout->addWidget(label, 3, 0, 1, 2);
    layout->addWidget(m_command, 4, 0);
    layout->addWidget(pick, 4, 1);
    layout->setRowStretch(5, 1);
}

void CSyncProp1::Write() {
    m_settings.m_bIconicIntrans = m_iconic->isChecked();
    m_settings.m_bOpenMRU = m_openMru->isChecked();
    m_settings.m_strExecAtCommand = ToStd(m_command->text());
    m_settings.m_bDelHostFirst = m_delHostFirst->isChecked();
    m_settings.Write(m_store);
}

void CSyncProp1::PickCommand() {
    // Programs here carry no name extension: the dialog lists the files one may run.
    QFileDialog dialog(this);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Native dialogs may ignore the filter for executable files, so Qt's own dialog is used.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // AllDirs keeps directories listed so that one can browse to the program.
    dialog.setFilter(QDir::AllDirs | QDir::Files | QDir::Executable | QDir::NoDotAndDotDot);
    dialog.setNameFilter(QStringLiteral("実行ファイル (*)"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The chosen program replaces the whole command line, including arguments typed before.
    m_command->setText(CommandLineForProgram(dialog.selectedFiles().front()));
    // setText does not emit textEdited, the signal Watch listens to; without this line a picked
    // program would leave the page unmodified.
    emit m_command->textEdited(m_command->text());
}

// A path without blanks, tabs or quotes comes back unchanged, as does an empty one. The path
// /opt/my tool becomes "/opt/my tool" with the quotes included.
QString CommandLineForProgram(const QString& path) {
    static const QString special = QStringLiteral(" \t\"");
    bool plain = true;
    for (QChar c : path)
        plain = plain && !special.contains(c);
    if (plain)
        return path;
    QString quoted = path;
    // Inside the quotes each quote is tripled, the form QProcess::splitCommand reads as one
    // literal quote: a"b becomes "a"""b".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}
