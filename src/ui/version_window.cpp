/*
 * Builds the version dialog once in its constructor from the program's version record and the
 * library list; afterwards it only waits for OK. The texts pass through TextLabel, which lets the
 * user select them with the mouse, for instance to copy a version.
 */
#include "ui/version_window.h"

#include "ui/help_topics.h"
#include "ui/help_window.h"
#include "ui/version_info.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QSize kPictureSize(132, 180);

QLabel* TextLabel(const std::string& text) {
    auto* label = new QLabel(QString::fromStdString(text));
    // Keeps the label from guessing at rich text, so the line breaks in the library list are kept.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

CVersionDlg::CVersionDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(Veltrane)"));
    const CVersionInfo& program = CVersionInfo::Program();
    // Stays empty when the record has no such text, which leaves a blank row.
    std::string copyright;
    program.StringValue("LegalCopyright", copyright);

    auto* picture = new QLabel;
    picture->setFixedSize(kPictureSize);
    picture->setPixmap(QPixmap(":/veltrane/version.png"));
    auto* libraries = new QGroupBox(QStringLiteral("ﾗｲﾌﾞﾗﾘ情報"));
    (new QVBoxLayout(libraries))->addWidget(TextLabel(LibraryInfoText()));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    // The picture spans the four rows of the right-hand column and stays at their top.
    layout->addWidget(picture, 0, 0, 4, 1, Qt::AlignTop);
    layout->addWidget(TextLabel(VersionWindowLine(program.ProductVersionParts())), 0, 1);
    layout->addWidget(TextLabel(copyright), 1, 1);
    layout->addWidget(libraries, 2, 1);
    layout->addWidget(buttons, 3, 1);
    // Extra height goes to the library box, so the other rows keep their size.
    layout->setRowStretch(2, 1);
    AttachHelpKey(this, QString::fromLatin1(kHelpContents));
}
