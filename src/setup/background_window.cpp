/*
 * Paints the setup backdrop in layers: tiles first, then two black copies of the heading as its
 * shadow, and the yellow one last so that it lies on top.
 */
#include "setup/background_window.h"

#include <QPainter>

namespace {
const int kTile = 40;
const int kTilesTop = 80;
} // namespace

BackgroundWindow::BackgroundWindow(const QString& heading)
    : m_heading(heading), m_tile(":/setup/tile.png") {
    setWindowTitle("Veltrane セットアップ");
    setWindowIcon(QIcon(":/setup/icon.png"));
    setAutoFillBackground(true);
}

void BackgroundWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Tiles start below the heading strip; those crossing the right or bottom edge are clipped.
    for (int y = kTilesTop; y < height(); y += kTile)
        for (int x = 0; x < width(); x += kTile)
            painter.drawPixmap(x, y, m_tile);
    QFont font("Noto Serif CJK JP");
    font.setPixelSize(32);
    font.setWeight(QFont::Black);
    painter.setFont(font);
    // drawText places the baseline, so the ascent is added to turn a top margin into one.
    const int ascent = QFontMetrics(font).ascent();
    painter.setPen(Qt::black);
    painter.drawText(32, 16 + ascent, m_heading);
    painter.drawText(29, 13 + ascent, m_heading);
    painter.setPen(QColor(255, 255, 0));
    painter.drawText(28, 12 + ascent, m_heading);
}
