/*
 * Shows the start-up picture in one window at a time. The lifetime timer, a click and the loss of
 * activation all end in close(), which also deletes the window.
 */
#include "app/splash_window.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimerEvent>

namespace {

// A QPointer turns null when its widget is destroyed, so after the splash has closed Current gives
// null and ShowOver may create another.
QPointer<CSplashWindow> g_current;

} // namespace

CSplashWindow::CSplashWindow(QWidget* frame)
    : QWidget(frame, Qt::SplashScreen | Qt::FramelessWindowHint),
      m_picture(":/veltrane/splash.png") {
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
    // Without a picture the window still gets a size, 320 by 200, and no mask.
    const QSize size = m_picture.isNull() ? QSize(320, 200) : m_picture.size();
    resize(size);
    if (!m_picture.isNull())
        setMask(m_picture.mask());
    // With the frame centred at (500, 400) and a 320 by 200 splash, whose own centre is (159, 99),
    // the corner goes to (341, 301).
    move(frame->frameGeometry().center() - rect().center());
    m_timer.start(kLifetimeMs, this);
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationInactive)
                    close();
            });
}

CSplashWindow* CSplashWindow::ShowOver(QWidget* frame) {
    if (g_current)
        return g_current;
    g_current = new CSplashWindow(frame);
    g_current->show();
    return g_current;
}

CSplashWindow* CSplashWindow::Current() {
    return g_current;
}

void CSplashWindow::paintEvent(QPaintEvent*) {
    QPainter(this).drawPixmap(0, 0, m_picture);
}

void CSplashWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        close();
}

void CSplashWindow::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_timer.timerId())
        close();
}
