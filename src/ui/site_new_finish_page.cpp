/*
 * Shows the closing text of the wizard, with pictures of the two tool bar buttons that open
 * further settings and start the transfer. It reads and stores no settings; everything is laid out
 * once in the constructor.
 */
#include "ui/site_new_finish_page.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// The tool bar button's own picture where the program carries it, else a stand-in.
QPixmap ButtonPicture(const QString& resource, QStyle::StandardPixmap standIn) {
    const QPixmap own(resource);
    // A QPixmap made from a resource that does not exist is null rather than an error, so the
    // style's standard icon, asked for at 16 pixels, takes its place.
    return own.isNull() ? QApplication::style()->standardIcon(standIn).pixmap(16) : own;
}

QHBoxLayout* TextWithIcon(const QString& before, const QPixmap& icon, const QString& after) {
    auto* row = new QHBoxLayout;
    auto* picture = new QLabel;
    picture->setPixmap(icon);
    row->addWidget(new QLabel(before));
    row->addWidget(picture);
    row->addWidget(new QLabel(after));
    // The stretch takes up the spare width, so the text and the picture stay together like one
    // sentence.
    row->addStretch();
    return row;
}
} // namespace

CSiteNewFinish::CSiteNewFinish(CSiteNew& sheet) : CSiteNewPage(sheet, QStringLiteral("登録完了")) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("基本的な情報の入力は完了しました。\nすぐにでも転送を開始できます。")));
    layout->addLayout(TextWithIcon(
        QStringLiteral("さらに詳細な設定を行う場合には、ﾂｰﾙﾊﾞｰの"),
        ButtonPicture(QStringLiteral(":/veltrane/cmd/3002.png"), QStyle::SP_FileDialogDetailedView),
        QStringLiteral("で行えます。")));
    layout->addLayout(
        TextWithIcon(QStringLiteral("転送は"),
                     ButtonPicture(QStringLiteral(":/veltrane/cmd/3004.png"), QStyle::SP_MediaPlay),
                     QStringLiteral("を押して開始してください。")));
    layout->addStretch();
}
