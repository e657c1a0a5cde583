/*
 * Gives the settings pages their shared plumbing: access to the sheet's one copy of the record,
 * and a changed flag fed by control signals. Activate fills the controls with m_filling set, so
 * the signals this causes are ignored; a person's later edits reach MarkChanged and set the
 * sheet's flag.
 */
#include "ui/site_new_page.h"

#include "ui/site_new.h"
#include "ui/site_new_checks.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

CSiteNewPage::CSiteNewPage(CSiteNew& sheet, const QString& caption)
    : m_sheet(sheet), m_caption(caption) {}

SiteRecord& CSiteNewPage::Record() {
    return m_sheet.Record();
}

SiteConnection& CSiteNewPage::Connection() {
    return m_sheet.Record().connection;
}

MirrorSettings& CSiteNewPage::Mirror() {
    return m_sheet.Record().mirror;
}

SiteDocumentFields& CSiteNewPage::Fields() {
    return m_sheet.Fields();
}

void CSiteNewPage::Activate() {
    m_filling = true;
    Fill();
    m_filling = false;
}

void CSiteNewPage::MarkChanged() {
    if (!m_filling) {
        m_sheet.SetChanged();
    }
}

void CSiteNewPage::Watch(QLineEdit* field) {
    connect(field, &QLineEdit::textChanged, this, &CSiteNewPage::MarkChanged);
}

void CSiteNewPage::Watch(QAbstractButton* button) {
    connect(button, &QAbstractButton::toggled, this, &CSiteNewPage::MarkChanged);
}

// An editable list can change by typing without its index moving, so both signals are needed; one
// pick may raise both, which only sets the flag again.
void CSiteNewPage::Watch(QComboBox* list) {
    connect(list, &QComboBox::currentIndexChanged, this, &CSiteNewPage::MarkChanged);
    connect(list, &QComboBox::editTextChanged, this, &CSiteNewPage::MarkChanged);
}

void CSiteNewPage::Watch(QSpinBox* spin) {
    connect(spin, &QSpinBox::valueChanged, this, &CSiteNewPage::MarkChanged);
}

void CSiteNewPage::Watch(QPlainTextEdit* text) {
    connect(text, &QPlainTextEdit::textChanged, this, &CSiteNewPage::MarkChanged);
}

bool CSiteNewPage::ReadNumber(QLineEdit* field, qint64 lo, qint64 hi, std::int32_t& value,
                              bool check) {
    qint64 number = 0;
    // A refusal leaves value untouched. Without check, text such as "abc" fails ParseNumber
    // quietly, value keeps its old number and the result is still true.
    if (check && !CheckNumberField(field, lo, hi, number)) {
        return false;
    }
    if (ParseNumber(field, lo, hi, number)) {
        value = static_cast<std::int32_t>(number);
    }
    return true;
}

bool CSiteNewPage::ParseNumber(QLineEdit* field, qint64 lo, qint64 hi, qint64& value) {
    bool ok = false;
    // toLongLong sets ok to false for empty text, stray characters and overflow, so value is
    // written only for a whole number within both inclusive bounds.
    const qint64 number = field->text().trimmed().toLongLong(&ok);
    if (!ok || number < lo || number > hi) {
        return false;
    }
    value = number;
    return true;
}

QLabel* CSiteNewPage::Label(const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text);
    label->setBuddy(buddy);
    label->setWordWrap(true);
    return label;
}
