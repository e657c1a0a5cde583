/*
 * Joins the given error lines into one text and shows it in a read-only box with a close button.
 */
#include "ui/ignored_errors_dialog.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

CIgnoredErrorsDialog::CIgnoredErrorsDialog(const std::vector<std::string>& lines, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("無視した転送エラー"));
    for (const std::string& line : lines) {
        // Each line ends with a newline, the last one too: "a" and "b" give "a\nb\n", and an empty
        // list gives empty text.
        m_text += QString::fromStdString(line) + QLatin1Char('\n');
    }
    auto* text = new QPlainTextEdit(m_text);
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* buttons = new QDialogButtonBox;
    // The reject role makes the button emit rejected, so it closes the dialog the same way as Esc.
    buttons->addButton(QStringLiteral("閉じる"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(buttons);
    resize(560, 320);
}

QString CIgnoredErrorsDialog::Text() const {
    return m_text;
}
