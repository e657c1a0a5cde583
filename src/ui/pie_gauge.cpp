/*
 * Turns a position within a range into a share and draws it as a two-coloured disc with a
 * percentage. The setters store values and request a repaint; paintEvent then derives the fraction
 * afresh and passes it to the helpers that choose the parts and the text. Nothing derived is kept,
 * so the setters may be called in any order.
 */
#include "ui/pie_gauge.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Qt measures angles in sixteenths of a degree, counter-clockwise from three o'clock.
constexpr int kTwelveOClock = 90 * 16;

} // namespace

double GaugeFraction(std::uint32_t minimum, std::uint32_t maximum, std::uint32_t position) {
    // Equal limits would otherwise divide by zero.
    if (maximum == minimum)
        return 0.0;
    // A position below the minimum wraps to a huge number: minimum 10, maximum 100 and position 5
    // give 4294967291 / 90, which the limit below turns into 1.
    const double reached = static_cast<std::uint32_t>(position - minimum);
    const double range = static_cast<std::uint32_t>(maximum - minimum);
    return std::min(reached / range, 1.0);
}

GaugeParts GaugePartsFor(double fraction) {
    const double angle = kTwoPi * fraction;
    // The bounds are 1 % and 99 % of a full turn. At least one part is always chosen, since an
    // angle too small for the used part is well below the free part's limit.
    return {angle > 0.06283185307, angle <= 6.22035345393};
}

QString GaugeText(double fraction) {
    return QString::asprintf("%3.1f%%", fraction * 100);
}

CPieGauge::CPieGauge(QWidget* parent) : QWidget(parent) {}

void CPieGauge::SetColors(const QColor& used, const QColor& free) {
    m_usedColor = used;
    m_freeColor = free;
    update();
}

void CPieGauge::SetRange(std::uint32_t minimum, std::uint32_t maximum) {
    m_minimum = minimum;
    m_maximum = maximum;
    update();
}

void CPieGauge::SetPosition(std::uint32_t position) {
    if (position == m_position)
        return;
    m_position = position;
    update();
}

void CPieGauge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double fraction = Fraction();
    const GaugeParts parts = GaugePartsFor(fraction);
    const QRectF disc = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A part drawn alone covers the whole disc, so no sliver of background shows beside it.
    if (parts.used && parts.free) {
        // A quarter gives 1440 of the 5760 units. Negative spans run clockwise, and the free part
        // takes the remaining 4320, so rounding leaves no gap between the two.
        const int usedSpan = static_cast<int>(std::lround(fraction * 360 * 16));
        painter.setBrush(m_usedColor);
        painter.drawPie(disc, kTwelveOClock, -usedSpan);
        painter.setBrush(m_freeColor);
        painter.drawPie(disc, kTwelveOClock - usedSpan, -(360 * 16 - usedSpan));
    } else {
        painter.setBrush(parts.used ? m_usedColor : m_freeColor);
        painter.drawEllipse(disc);
    }
    const QString text = GaugeText(fraction);
    const QFontMetrics metrics(font());
    painter.setPen(Qt::white);
    painter.drawText(width() / 2 - metrics.horizontalAdvance(text) / 2,
                     height() / 2 + metrics.ascent(), text);
}
