/*
 * Asks for the name under which a site is registered and offers a list of presets. Choosing a
 * preset copies its host, host folder and other values straight into the settings, while the name
 * itself is stored by Leave, which refuses an empty one when checking. An event filter keeps the
 * Return key from counting as such a choice.
 */
#include "ui/site_new_name_page.h"

#include "ui/site_new.h"
#include "ui/site_new_checks.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

CSiteNewName::CSiteNewName(CSiteNew& sheet) : CSiteNewPage(sheet, QStringLiteral("登録名称")) {
    if (sheet.PresetFile().empty()) {
        m_presets.Load();
    } else {
        m_presets.Load(sheet.PresetFile());
    }
    m_name = new QComboBox;
    m_name->setEditable(true);
    m_name->setInsertPolicy(QComboBox::NoInsert);
    // Completing what is typed would turn the start of a name into a preset's name.
    m_name->setCompleter(nullptr);
    // Items are added in the order of the presets, so the index that PresetChosen receives also
    // finds the preset.
    for (int i = 0; i < m_presets.GetSize(); ++i) {
        m_name->addItem(ToQ(m_presets.GetAt(i).m_strName));
    }
    m_name->lineEdit()->installEventFilter(this);
    connect(m_name, &QComboBox::activated, this, &CSiteNewName::PresetChosen);
    Watch(m_name);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label(QStringLiteral("名称(&N)"), m_name));
    layout->addWidget(m_name);
    layout->addStretch();
}

void CSiteNewName::Fill() {
    m_name->setEditText(ToQ(Fields().registeredName));
}

bool CSiteNewName::Leave(bool check) {
    const QString name = m_name->currentText();
    if (check && name.isEmpty()) {
        ShowInputError(this, QStringLiteral("名称は必修です。空欄にはできません。"));
        m_name->setFocus();
        return false;
    }
    Fields().registeredName = ToStd(name);
    return true;
}

bool CSiteNewName::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return on a typed name that equals an item makes the combo box send activated, as a
        // click in the list does. The flag lets PresetChosen ignore that, so the settings are not
        // overwritten.
        m_returnTyped = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (m_returnTyped) {
            // A timer of zero fires once control is back in the event loop, after this key press
            // has been handled, so a later choice from the list counts again.
            QTimer::singleShot(0, this, [this] { m_returnTyped = false; });
        }
    }
    return CSiteNewPage::eventFilter(watched, event);
}

void CSiteNewName::PresetChosen(int index) {
    if (m_returnTyped || index < 0 || index >= m_presets.GetSize()) {
        return;
    }
    const CFtpServer preset = m_presets.GetAt(index);
    // These values replace what the settings held, without asking; pages that read the same
    // members in Fill show the preset's values from then on.
    Connection().host = preset.m_strHost;
    Mirror().hostFolder = preset.m_strHostDir;
    Mirror().clusterSize = preset.m_nClusterSize;
    Fields().capacity = static_cast<std::uint32_t>(preset.m_nCapacity);
    Mirror().timeDifference = preset.m_strTimeDiff;
    MarkChanged();
}
