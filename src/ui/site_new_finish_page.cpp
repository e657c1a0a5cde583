#include "ui/site_new_finish_page.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace {
QHBoxLayout* TextWithIcon(const QString& before, QStyle::StandardPixmap icon,
                          const QString& after) {
    auto* row = new QHBoxLayout;
    auto* picture = new QLabel;
    picture->setPixmap(QApplication::style()->standardIcon(icon).pixmap(16));
    row->addWidget(new QLabel(before));
    row->addWidget(picture);
    row->addWidget(new QLabel(after));
    row->addStretch();
    return row;
}
} // namespace

CSiteNewFinish::CSiteNewFinish(CSiteNew& sheet) : CSiteNewPage(sheet, QStringLiteral("登録完了")) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("基本的な情報の入力は完了しました。\nすぐにでも転送を開始できます。")));
    layout->addLayout(TextWithIcon(QStringLiteral("さらに詳細な設定を行う場合には、ﾂｰﾙﾊﾞｰの"),
                                   QStyle::SP_FileDialogDetailedView,
                                   QStringLiteral("で行えます。")));
    layout->addLayout(TextWithIcon(QStringLiteral("転送は"), QStyle::SP_MediaPlay,
                                   QStringLiteral("を押して開始してください。")));
    layout->addStretch();
}
