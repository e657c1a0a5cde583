#pragma once

#include <QColor>
#include <QWidget>

#include <cstdint>

// The share of the range that `position` has reached, 0..1: the differences are taken as
// unsigned 32-bit numbers, the result is limited to 1, and an empty range gives 0.
double GaugeFraction(std::uint32_t minimum, std::uint32_t maximum, std::uint32_t position);

// Which parts a gauge at `fraction` paints: used above 1 %, free up to 99 %.
struct GaugeParts {
    bool used;
    bool free;
};
GaugeParts GaugePartsFor(double fraction);

// "0.0%", "50.0%", "100.0%".
QString GaugeText(double fraction);

// A disc whose used share starts at twelve o'clock and grows clockwise, with the percentage
// written in white at its centre.
class CPieGauge : public QWidget {
    Q_OBJECT
  public:
    explicit CPieGauge(QWidget* parent = nullptr);

    void SetColors(const QColor& used, const QColor& free);
    // Always repaints.
    void SetRange(std::uint32_t minimum, std::uint32_t maximum);
    // Repaints only when the value changes.
    void SetPosition(std::uint32_t position);

    double Fraction() const { return GaugeFraction(m_minimum, m_maximum, m_position); }
    QSize sizeHint() const override { return {96, 96}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor m_usedColor{255, 0, 0};
    QColor m_freeColor{0, 0, 255};
    std::uint32_t m_minimum = 0;
    std::uint32_t m_maximum = 100;
    std::uint32_t m_position = 0;
};
