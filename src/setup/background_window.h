#pragma once

#include <QWidget>

// The full-screen window behind the wizard: the icon tiled below a shadowed heading.
class BackgroundWindow : public QWidget {
  public:
    explicit BackgroundWindow(const QString& heading);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString m_heading;
    QPixmap m_tile;
};
