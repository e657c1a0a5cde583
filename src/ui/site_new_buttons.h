#pragma once

#include <QDialogButtonBox>

class QDialog;

// OK and "ｷｬﾝｾﾙ" wired to the dialog's accept and reject.
QDialogButtonBox* OkCancelButtons(QDialog* dialog);
