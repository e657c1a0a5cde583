#pragma once

#include "ui/site_new_page.h"

class QRadioButton;

// "ｲﾝﾀｰﾈｯﾄ接続": how to reach the host (proxy), the connection's time-outs in seconds, and how
// many connections a run may open to move files side by side.
class CSiteNewInet : public CSiteNewPage {
    Q_OBJECT
  public:
    explicit CSiteNewInet(CSiteNew& sheet);

    bool Leave(bool check) override;

  protected:
    void Fill() override;

  private:
    QSpinBox* Spin(int lo, int hi);

    QRadioButton* m_access[3];
    QLineEdit* m_proxyHost;
    QLineEdit* m_proxyPort;
    QPlainTextEdit* m_bypass;
    QSpinBox* m_connectTimeout;
    QSpinBox* m_retries;
    QSpinBox* m_backoff;
    QSpinBox* m_controlTimeout;
    QSpinBox* m_dataTimeout;
    QSpinBox* m_connections;
};
