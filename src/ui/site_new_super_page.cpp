/*
 * Edits the connection and clock settings of a site. Fill writes the stored values out as text and
 * check marks; Leave reads them back in order, port first, then tolerance, then the rest. It stops
 * at the first number refused under check, so whatever follows that number keeps its stored value.
 */
#include "ui/site_new_super_page.h"

#include "ui/site_new.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <limits>

namespace {
QHBoxLayout* Between(QLabel* before, QLineEdit* field, const QString& after) {
    auto* row = new QHBoxLayout;
    row->addWidget(before);
    row->addWidget(field);
    row->addWidget(new QLabel(after));
    row->addStretch();
    return row;
}
} // namespace

CSiteNewSuper::CSiteNewSuper(CSiteNew& sheet)
    : CSiteNewPage(sheet, QStringLiteral("超！高度な設定")) {
    m_port = new QLineEdit;
    m_passive = new QCheckBox(QStringLiteral("PASSIVEﾓｰﾄﾞを使う"));
    m_tolerance = new QLineEdit;
    m_timeDifference = new QLineEdit;
    m_setPcClock = new QCheckBox(QStringLiteral("ついでにFTPｻｲﾄの時計でPCの時間合わせをする"));
    for (QLineEdit* field : {m_port, m_tolerance, m_timeDifference}) {
        Watch(field);
    }
    Watch(m_passive);
    Watch(m_setPcClock);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(Between(Label(QStringLiteral("FTPﾎﾟｰﾄ番号は"), m_port), m_port,
                              QStringLiteral("番を使う")));
    layout->addWidget(m_passive);
    layout->addLayout(Between(Label(QStringLiteral("ﾌｧｲﾙの新旧を比較するときに"), m_tolerance),
                              m_tolerance, QStringLiteral("分未満の誤差は同じとみなす")));
    layout->addLayout(Between(Label(QStringLiteral("ﾛｰｶﾙとFTPｻｲﾄの時間差計測に"), m_timeDifference),
                              m_timeDifference, QStringLiteral("というﾌｧｲﾙ名を使う")));
    layout->addWidget(new QLabel(
        QStringLiteral("-9.0のように+または-をつけて実数を記入すると、直接時間差を指定できます。\n"
                       "例えば-9.0はホストが-9時間遅れている指定です。")));
    layout->addWidget(m_setPcClock);
    layout->addStretch();
}

void CSiteNewSuper::Fill() {
    m_port->setText(QString::number(Connection().port));
    m_passive->setChecked(Connection().passive != 0);
    m_tolerance->setText(QString::number(Mirror().timeTolerance));
    m_timeDifference->setText(ToQ(Mirror().timeDifference));
    m_setPcClock->setChecked(Mirror().setPcClock != 0);
}

bool CSiteNewSuper::Leave(bool check) {
    // ReadNumber needs a 32-bit target, so the port goes through a local and is narrowed to 16
    // bits afterwards, which the range 1..65535 makes lossless. Starting from the stored port
    // keeps it when the text is unusable: with 21 stored, "70000" and no check, port stays 21.
    std::int32_t port = Connection().port;
    if (!ReadNumber(m_port, 1, 65535, port, check)) {
        return false;
    }
    Connection().port = static_cast<std::uint16_t>(port);
    if (!ReadNumber(m_tolerance, 0, std::numeric_limits<std::int32_t>::max(),
                    Mirror().timeTolerance, check)) {
        return false;
    }
    Connection().passive = m_passive->isChecked();
    // The text is stored as typed, whether a file name or a signed number such as -9.0; no parsing
    // happens here.
    Mirror().timeDifference = ToStd(m_timeDifference->text());
    Mirror().setPcClock = m_setPcClock->isChecked();
    return true;
}
