#pragma once

#include "ui/site_new_page.h"

// "登録完了": where further settings and the run are found once the wizard is done.
class CSiteNewFinish : public CSiteNewPage {
    Q_OBJECT
  public:
    explicit CSiteNewFinish(CSiteNew& sheet);

    bool Leave(bool) override { return true; }

  protected:
    void Fill() override {}
};
