/*
 * Shows tips in a dialog and remembers the reading position between openings. The constructor
 * loads the stored position, builds the widgets and calls ShowNextTip, which the "next" button
 * calls again; each call passes m_filePos to ReadNextTip, which moves it on. The destructor writes
 * the position and the start-up choice back, so the settings store has to outlive the dialog.
 */
#include "ui/tip_window.h"

#include "platform/settings_store.h"
#include "ui/help_topics.h"
#include "ui/help_window.h"
#include "ui/tip_text.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr std::int32_t kFormatVersion = 1;
const QSize kPictureSize(40, 53);

QWidget* WhitePanel() {
    auto* panel = new QWidget;
    // A child widget paints its palette's window colour only with this on; without it the panel
    // would keep the dialog's background.
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(palette);
    return panel;
}

} // namespace

// An empty `text` selects the shipped tips. The widgets are created without a parent and get one
// when their layout is attached to the panel or the dialog, so a new widget must go into a layout
// too.
CTipDlg::CTipDlg(SettingsStore& store, QWidget* parent, const std::string& text)
    : QDialog(parent), m_store(store), m_text(text.empty() ? ShippedTipText() : text),
      m_tip(new QLabel), m_startUp(new QCheckBox(QStringLiteral("起動時にﾜﾝﾎﾟｲﾝﾄを表示(&S)"))) {
    setWindowTitle(QStringLiteral("Veltraneのﾜﾝﾎﾟｲﾝﾄ"));
    m_startUp->setChecked(store.ReadInt(kTipGroup, "StartUp", 1) != 0);
    m_filePos = store.ReadInt(kTipGroup, "FilePos", 0);
    // A missing or different version makes the stored position meaningless, so reading starts at
    // the first line. On a first run the default -1 leads here.
    if (store.ReadInt(kTipGroup, "Version", -1) != kFormatVersion)
        m_filePos = 0;

    auto* picture = new QLabel;
    picture->setFixedSize(kPictureSize);
    picture->setPixmap(QPixmap(":/veltrane/tip.png"));
    auto* heading = new QLabel(QStringLiteral("Did you know..."));
    QFont font = heading->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.4);
    heading->setFont(font);
    // As tall as the picture, so the heading is centred beside it.
    heading->setFixedHeight(kPictureSize.height());
    heading->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Tips are shown literally; line breaks made from "|" still take effect in plain text.
    m_tip->setTextFormat(Qt::PlainText);
    m_tip->setWordWrap(true);
    m_tip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_tip->setMinimumSize(360, 110);
    QWidget* panel = WhitePanel();
    auto* panelLayout = new QGridLayout(panel);
    panelLayout->addWidget(picture, 0, 0);
    panelLayout->addWidget(heading, 0, 1);
    panelLayout->addWidget(m_tip, 1, 1);
    panelLayout->setColumnStretch(1, 1);

    auto* next = new QPushButton(QStringLiteral("次を表示(&N)"));
    auto* close = new QPushButton(QStringLiteral("閉じる(&C)"));
    close->setDefault(true);
    connect(next, &QPushButton::clicked, this, &CTipDlg::ShowNextTip);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_startUp);
    buttons->addStretch();
    buttons->addWidget(next);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addLayout(buttons);
    AttachHelpKey(this, QString::fromLatin1(kHelpContents));
    // Comes last because it fills m_tip; it also moves m_filePos, so reopening the window shows
    // the following tip.
    ShowNextTip();
}

// Runs before the base class deletes the child widgets, so the check box can still be read. The
// values are stored however the window was closed.
CTipDlg::~CTipDlg() {
    m_store.WriteInt(kTipGroup, "StartUp", m_startUp->isChecked() ? 1 : 0);
    m_store.WriteInt(kTipGroup, "Version", kFormatVersion);
    m_store.WriteInt(kTipGroup, "FilePos", m_filePos);
}

bool CTipDlg::StartUp() const {
    return m_startUp->isChecked();
}

QString CTipDlg::Tip() const {
    return m_tip->text();
}

void CTipDlg::ShowNextTip() {
    m_tip->setText(QString::fromStdString(ReadNextTip(m_text, m_filePos)));
}
