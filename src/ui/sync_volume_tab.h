#pragma once

#include <QWidget>

#include <cstdint>

class CPieGauge;
class QLabel;

// The site volume tab: cluster size, maximum, used and free space, and the pie gauge of the
// used share with a colour key beside used and free.
class CSyncVolumeTab : public QWidget {
    Q_OBJECT
  public:
    explicit CSyncVolumeTab(QWidget* parent = nullptr);

    // A new document: the gauge's range becomes 0..capacity, used 0, free the capacity.
    void Reset(std::int32_t clusterSize, std::uint32_t capacity);
    // Free is the capacity minus `used`, negative once the site is over its capacity.
    void ShowUsed(std::uint32_t used);

    CPieGauge* Gauge() const { return m_gauge; }
    // Cluster size, maximum, used and free as shown.
    QStringList Texts() const;

  private:
    QLabel* m_values[4];
    CPieGauge* m_gauge;
    std::uint32_t m_capacity = 0;
};
