/*
 * Shows pages of the built-in guide in a single shared window. ShowHelpTopic checks that the page
 * exists, reuses or replaces the window according to its owner, and passes the topic to ShowTopic,
 * which loads it in the browser. AttachHelpKey ties F1 to that path.
 */
#include "ui/help_window.h"

#include "ui/help_topics.h"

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

// A QPointer turns null when the window deletes itself on closing, so the next request creates a
// new one.
QPointer<CHelpWindow> g_window;

QString PageOf(const QString& topic) {
    return topic.section(QLatin1Char('#'), 0, 0);
}

} // namespace

QUrl HelpTopicUrl(const QString& topic) {
    QUrl url(QStringLiteral("qrc:/guide/") + PageOf(topic));
    // "properties.html#clock" becomes the page qrc:/guide/properties.html with the fragment
    // "clock".
    const QString anchor = topic.section(QLatin1Char('#'), 1);
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    return url;
}

bool HelpTopicExists(const QString& topic) {
    // File functions take the ":/" form of a resource path, not the qrc: URL. The anchor is not
    // checked.
    return QFileInfo::exists(QStringLiteral(":/guide/") + PageOf(topic));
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
    // Links, back and forward also change the source, so the title follows them as well as
    // ShowTopic.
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

void CHelpWindow::ShowTopic(const QString& topic) {
    // The contents first, so that the contents button and back lead there.
    if (m_browser->source().isEmpty())
        m_browser->setSource(HelpTopicUrl(QString::fromLatin1(kHelpContents)));
    m_browser->setSource(HelpTopicUrl(topic));
}

bool ShowHelpTopic(QWidget* from, const QString& topic) {
    QWidget* owner = from ? from->window() : nullptr;
    if (!HelpTopicExists(topic)) {
        QMessageBox::critical(owner, QStringLiteral("Veltrane"),
                              QStringLiteral("ﾍﾙﾌﾟのﾄﾋﾟｯｸが見つかりません。\n(%1)").arg(topic));
        return false;
    }
    // The parent decides which window the help lies over, and a modal dialog blocks windows that
    // are not its children. A window with another owner is therefore replaced; the delete clears
    // g_window, which leads into the creation below.
    if (g_window && g_window->parentWidget() != owner)
        delete g_window;
    if (!g_window)
        g_window = new CHelpWindow(owner);
    g_window->ShowTopic(topic);
    g_window->show();
    // The window may already be open behind others, where show alone would not bring it forward.
    g_window->raise();
    g_window->activateWindow();
    return true;
}

void AttachHelpKey(QWidget* window, std::function<void()> show) {
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), window);
    QObject::connect(key, &QShortcut::activated, window, std::move(show));
}

void AttachHelpKey(QWidget* window, const QString& topic) {
    // The topic is captured by value because the shortcut outlives this call. The window pointer
    // stays valid, as the shortcut and its connection end with the window.
    AttachHelpKey(window, [window, topic] { ShowHelpTopic(window, topic); });
}
