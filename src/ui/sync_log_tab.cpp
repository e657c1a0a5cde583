/*
 * Lays out the log list above its two buttons and leaves their behaviour to the owner, which
 * reaches them through the accessors.
 */
#include "ui/sync_log_tab.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CSyncLogTab::CSyncLogTab(QWidget* parent)
    : QWidget(parent), m_list(new QListWidget(this)), m_clear(new QPushButton("ｸﾘｱ", this)),
      m_copy(new QPushButton("ｸﾘｯﾌﾟﾎﾞｰﾄﾞへｺﾋﾟｰ", this)) {
    // Lets the list measure one row for all, so it relies on rows of equal height.
    m_list->setUniformItemSizes(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_clear);
    buttons->addWidget(m_copy);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
}
