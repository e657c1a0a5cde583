/*
 * Paints one frame of a strip of pictures and moves through the frames on a timer. The timer and
 * SetFrame both change the frame index and ask for a repaint, and paintEvent cuts the matching
 * piece out of the strip. The index stays within 0 to the frame count minus 1.
 */
#include "ui/picture_strip.h"

#include <QPainter>
#include <QTimerEvent>

#include <algorithm>

// Width and count are raised to at least 1, so the modulo in timerEvent cannot divide by zero.
CPictureStrip::CPictureStrip(const QPixmap& strip, int frameWidth, int frameCount, int alignment,
                             bool eraseBackground, QWidget* parent)
    : QWidget(parent), m_strip(strip), m_frameWidth(std::max(frameWidth, 1)),
      m_frameCount(std::max(frameCount, 1)), m_alignment(alignment) {
    setAutoFillBackground(eraseBackground);
}

void CPictureStrip::Start(int intervalMs) {
    m_timer.start(intervalMs, this);
}

void CPictureStrip::Stop() {
    m_timer.stop();
}

void CPictureStrip::SetFrame(int frame) {
    if (frame < 0 || frame >= m_frameCount || frame == m_frame)
        return;
    m_frame = frame;
    update();
}

QSize CPictureStrip::sizeHint() const {
    // Logical pixels: a strip 64 pixels high with a device pixel ratio of 2 gives 32.
    return {m_frameWidth, static_cast<int>(m_strip.height() / m_strip.devicePixelRatio())};
}

void CPictureStrip::paintEvent(QPaintEvent*) {
    const QSize frame = sizeHint();
    int x = (width() - frame.width()) / 2;
    int y = (height() - frame.height()) / 2;
    // Left wins when both horizontal flags are set, as Top does below.
    if (m_alignment & Left)
        x = 0;
    else if (m_alignment & Right)
        x = width() - frame.width();
    if (m_alignment & Top)
        y = 0;
    else if (m_alignment & Bottom)
        y = height() - frame.height();
    const double ratio = m_strip.devicePixelRatio();
    // The source is in the strip's own pixels: frame 2 of width 16 at ratio 2 starts at 64 and is
    // 32 wide.
    const QRectF source(m_frame * m_frameWidth * ratio, 0, m_frameWidth * ratio, m_strip.height());
    QPainter(this).drawPixmap(QRectF(QPointF(x, y), QSizeF(frame)), m_strip, source);
}

void CPictureStrip::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_timer.timerId())
        return;
    m_frame = (m_frame + 1) % m_frameCount;
    update();
}
