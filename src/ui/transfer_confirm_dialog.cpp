/*
 * Asks the user about one operation of a transfer and turns the dialog's result into a Prompter
 * answer. ShowTransferConfirmation creates the dialog, fills it through SetQuestion and runs it
 * modally; each answer button ends it with its own Result value. The question's kind selects two
 * icons, one for the file or directory and one for the direction or deletion. Nothing is
 * remembered between calls, so acting on "yes to all" is left to the caller, who gets it in
 * `yesToAll`.
 */
#include "ui/transfer_confirm_dialog.h"

#include "ui/help_topics.h"
#include "ui/help_window.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
const int kIconSize = 32;

// Kinds 1-2 go to the host, 3-4 to the local side, 5-8 delete; odd kinds are files.
QIcon OperationIcon(int kind) {
    QStyle* style = QApplication::style();
    // The tests run in ascending order, so the second one sees only kinds above 2 and the bin is
    // left for those above 4. Kind 3 thus gives a left arrow with a file icon, kind 6 a bin with a
    // directory icon.
    if (kind <= 2) {
        return style->standardIcon(QStyle::SP_ArrowRight);
    }
    if (kind <= 4) {
        return style->standardIcon(QStyle::SP_ArrowLeft);
    }
    return style->standardIcon(QStyle::SP_TrashIcon);
}

QIcon ItemIcon(int kind) {
    return QApplication::style()->standardIcon(kind % 2 == 1 ? QStyle::SP_FileIcon
                                                             : QStyle::SP_DirIcon);
}

QPushButton* AddButton(QHBoxLayout* row, QDialog* dialog, const QString& text, int result) {
    auto* button = new QPushButton(text);
    row->addWidget(button);
    // done() closes the dialog and makes exec() return `result`. The lambda captures the dialog
    // and the number by value, because it runs long after this function has returned.
    QObject::connect(button, &QPushButton::clicked, dialog,
                     [dialog, result] { dialog->done(result); });
    return button;
}
} // namespace

CTransferConfirmDialog::CTransferConfirmDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("転送確認"));
    m_itemIcon = new QLabel;
    m_operationIcon = new QLabel;

    auto* local = new QGroupBox(QStringLiteral("ローカル"));
    auto* localColumn = new QFormLayout(local);
    m_localPath = AddField(localColumn, QStringLiteral("パス"));
    m_localName = AddField(localColumn, QStringLiteral("名前"));
    m_localTime = AddField(localColumn, QStringLiteral("時刻"));

    auto* host = new QGroupBox(QStringLiteral("ホスト"));
    auto* hostColumn = new QFormLayout(host);
    m_hostPath = AddField(hostColumn, QStringLiteral("パス"));
    m_hostName = AddField(hostColumn, QStringLiteral("名前"));
    m_hostTimeCorrected = AddField(hostColumn, QStringLiteral("時刻"));
    // The empty label puts the listed time directly under the corrected one, as a second line of
    // the same entry.
    m_hostTimeListed = AddField(hostColumn, QString());

    auto* columns = new QHBoxLayout;
    columns->addWidget(m_itemIcon, 0, Qt::AlignTop);
    columns->addWidget(local, 1);
    columns->addWidget(m_operationIcon);
    columns->addWidget(host, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AddButton(buttons, this, QStringLiteral("すべてはい(&A)"), YesToAll);
    // Enter answers yes unless another button has the focus.
    AddButton(buttons, this, QStringLiteral("はい(&Y)"), Yes)->setDefault(true);
    AddButton(buttons, this, QStringLiteral("いいえ(&N)"), No);
    AddButton(buttons, this, QStringLiteral("中止(&C)"), Abort);
    auto* help = new QPushButton(QStringLiteral("ヘルプ(&H)"));
    const QString topic = QString::fromLatin1(kHelpConfirm);
    // The help button is built without AddButton because it must leave the question open; it sets
    // no result.
    connect(help, &QPushButton::clicked, this, [this, topic] { ShowHelpTopic(this, topic); });
    AttachHelpKey(this, topic);
    buttons->addWidget(help);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);
    // The layout's minimum raises the height of 0, so the dialog opens 640 wide and no taller than
    // needed.
    resize(640, 0);
}

QLineEdit* CTransferConfirmDialog::AddField(QFormLayout* column, const QString& label) {
    auto* field = new QLineEdit;
    field->setReadOnly(true);
    column->addRow(label, field);
    return field;
}

void CTransferConfirmDialog::SetQuestion(const TransferQuestion& question) {
    m_itemIcon->setPixmap(ItemIcon(question.kind).pixmap(kIconSize));
    m_operationIcon->setPixmap(OperationIcon(question.kind).pixmap(kIconSize));
    const auto show = [](QLineEdit* field, const std::string& text) {
        field->setText(QString::fromStdString(text));
        // setText leaves the cursor at the end, which would scroll a long path to its tail;
        // position 0 shows its beginning.
        field->setCursorPosition(0);
    };
    show(m_localPath, question.localPath);
    show(m_localName, question.localName);
    show(m_localTime, question.localTime);
    show(m_hostPath, question.hostPath);
    show(m_hostName, question.hostName);
    show(m_hostTimeCorrected, question.hostTimeCorrected);
    show(m_hostTimeListed, question.hostTimeListed);
}

Prompter::Answer ShowTransferConfirmation(QWidget* parent, const TransferQuestion& question,
                                          bool& yesToAll) {
    CTransferConfirmDialog dialog(parent);
    dialog.SetQuestion(question);
    // Cleared before the dialog runs, so every answer but "yes to all" leaves it false.
    yesToAll = false;
    switch (dialog.exec()) {
    case CTransferConfirmDialog::YesToAll:
        yesToAll = true;
        return Prompter::AnswerYes;
    case CTransferConfirmDialog::Yes:
        return Prompter::AnswerYes;
    case CTransferConfirmDialog::No:
        return Prompter::AnswerNo;
    // Abort is 0, the same value as QDialog::Rejected, so Escape and closing the window arrive
    // here as well as the abort button.
    default:
        return Prompter::AnswerCancel;
    }
}
