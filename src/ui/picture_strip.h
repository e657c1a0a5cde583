#pragma once

#include <QBasicTimer>
#include <QPixmap>
#include <QWidget>

// A picture made of equal frames side by side in one strip, showing one frame at a time; its
// own timer can step through the frames, wrapping to 0 after the last.
class CPictureStrip : public QWidget {
    Q_OBJECT
  public:
    // Alignment flags inside the control; an axis without its flags is centred.
    enum Align { Left = 1, Top = 2, Right = 4, Bottom = 8 };

    CPictureStrip(const QPixmap& strip, int frameWidth, int frameCount, int alignment,
                  bool eraseBackground, QWidget* parent = nullptr);

    void Start(int intervalMs);
    // Ends the timer; the frame stays.
    void Stop();
    void Reset() { SetFrame(0); }
    void SetFrame(int frame);

    int Frame() const { return m_frame; }
    int FrameCount() const { return m_frameCount; }
    bool IsRunning() const { return m_timer.isActive(); }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

  private:
    QPixmap m_strip;
    int m_frameWidth;
    int m_frameCount;
    int m_alignment;
    int m_frame = 0;
    QBasicTimer m_timer;
};
