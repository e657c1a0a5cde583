#pragma once

#include <QBasicTimer>
#include <QPixmap>
#include <QWidget>

// The borderless start-up picture, centred over the main window and shaped to the picture's
// opaque pixels. It closes itself after three seconds, on a click in it, and when the program
// loses activation.
class CSplashWindow : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kLifetimeMs = 3000;

    // Shows the splash over `frame` unless one is shown already.
    static CSplashWindow* ShowOver(QWidget* frame);
    static CSplashWindow* Current();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

  private:
    explicit CSplashWindow(QWidget* frame);

    QPixmap m_picture;
    QBasicTimer m_timer;
};
