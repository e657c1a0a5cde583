/*
 * Keeps a page's modified flag and raises it from the controls' signals.
 */
#include "ui/properties_page.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

CSyncPropPage::CSyncPropPage(const QString& caption, const QString& helpTopic)
    : m_caption(caption), m_helpTopic(helpTopic) {}

void CSyncPropPage::MarkModified() {
    m_modified = true;
    emit Modified();
}

void CSyncPropPage::Watch(QLineEdit* field) {
    // textEdited, unlike textChanged, is not emitted by setText, so loading a value does not count
    // as a change.
    connect(field, &QLineEdit::textEdited, this, &CSyncPropPage::MarkModified);
}

void CSyncPropPage::Watch(QAbstractButton* button) {
    connect(button, &QAbstractButton::clicked, this, &CSyncPropPage::MarkModified);
}

void CSyncPropPage::Watch(QComboBox* list) {
    connect(list, &QComboBox::activated, this, &CSyncPropPage::MarkModified);
    // editTextChanged also fires for changes made by code, so a list must be made editable and
    // filled before it is watched.
    if (list->isEditable())
        connect(list, &QComboBox::editTextChanged, this, &CSyncPropPage::MarkModified);
}
