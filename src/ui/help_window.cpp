#include "ui/help_window.h"

#include "platform/data_folders.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QPointer<CHelpWindow> g_window;
QString g_folder;

QString PageOf(const QString& topic) {
    return topic.section(QLatin1Char('#'), 0, 0);
}

} // namespace

QString HelpFolder() {
    if (!g_folder.isEmpty())
        return g_folder;
    return QString::fromStdString(ShippedFile("guide"));
}

void SetHelpFolder(const QString& folder) {
    g_folder = folder;
}

CHelpWindow::CHelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), m_browser(new QTextBrowser) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Veltrane ﾍﾙﾌﾟ"));
    m_browser->setOpenExternalLinks(true);
    auto* contents = new QPushButton(QStringLiteral("目次(&C)"));
    auto* back = new QPushButton(QStringLiteral("戻る(&B)"));
    auto* forward = new QPushButton(QStringLiteral("進む(&F)"));
    auto* close = new QPushButton(QStringLiteral("閉じる"));
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(contents, &QPushButton::clicked, m_browser, &QTextBrowser::home);
    connect(back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] {
        setWindowTitle(QStringLiteral("Veltrane ﾍﾙﾌﾟ - ") + m_browser->documentTitle());
    });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {contents, back, forward})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_browser);
    resize(640, 560);
}

CHelpWindow* CHelpWindow::Current() {
    return g_window;
}

void CHelpWindow::ShowTopic(const QString& folder, const QString& topic) {
    if (m_browser->source().isEmpty())
        m_browser->setSource(QUrl::fromLocalFile(folder + QStringLiteral("/index.html")));
    QUrl url = QUrl::fromLocalFile(folder + QLatin1Char('/') + PageOf(topic));
    const QString anchor = topic.section(QLatin1Char('#'), 1);
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    m_browser->setSource(url);
}

bool ShowHelpTopic(QWidget* from, const QString& topic) {
    const QString folder = HelpFolder();
    const QString page = folder + QLatin1Char('/') + PageOf(topic);
    QWidget* owner = from ? from->window() : nullptr;
    if (!QFileInfo::exists(page)) {
        QMessageBox::critical(owner, QStringLiteral("Veltrane"),
                              QStringLiteral("ﾍﾙﾌﾟﾌｧｲﾙが見つかりません。\n(%1)").arg(page));
        return false;
    }
    if (g_window && g_window->parentWidget() != owner)
        delete g_window;
    if (!g_window)
        g_window = new CHelpWindow(owner);
    g_window->ShowTopic(folder, topic);
    g_window->show();
    g_window->raise();
    g_window->activateWindow();
    return true;
}

void AttachHelpKey(QWidget* window, std::function<void()> show) {
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), window);
    QObject::connect(key, &QShortcut::activated, window, std::move(show));
}

void AttachHelpKey(QWidget* window, const QString& topic) {
    AttachHelpKey(window, [window, topic] { ShowHelpTopic(window, topic); });
}
