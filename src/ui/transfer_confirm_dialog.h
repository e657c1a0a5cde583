#pragma once

#include "ftp/prompter.h"

#include <QDialog>

class QLabel;
class QLineEdit;

// "転送確認": asks about one copy or deletion of a run, local side left, host side right.
class CTransferConfirmDialog : public QDialog {
    Q_OBJECT
  public:
    // The buttons' results besides accept and reject.
    enum Result { Abort = 0, Yes = 1, No = 2, YesToAll = 3 };

    explicit CTransferConfirmDialog(QWidget* parent = nullptr);

    void SetQuestion(const TransferQuestion& question);

  private:
    QLineEdit* AddField(class QFormLayout* column, const QString& label);

    QLabel* m_itemIcon;
    QLabel* m_operationIcon;
    QLineEdit* m_localPath;
    QLineEdit* m_localName;
    QLineEdit* m_localTime;
    QLineEdit* m_hostPath;
    QLineEdit* m_hostName;
    QLineEdit* m_hostTimeCorrected;
    QLineEdit* m_hostTimeListed;
};

// Shows the dialog for one question on the user-interface thread: AnswerYes, AnswerNo or
// AnswerCancel (abort, also when the dialog is closed); "すべてはい(&A)" answers yes and sets
// `yesToAll`.
Prompter::Answer ShowTransferConfirmation(QWidget* parent, const TransferQuestion& question,
                                          bool& yesToAll);
