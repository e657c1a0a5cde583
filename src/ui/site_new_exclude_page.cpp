/*
 * Edits the rules for what a transfer leaves out, sends as ASCII or gives new permissions, and
 * shows their effect in a tree of the local folder. A change to one of the three rule fields runs
 * Rebuild, which stores the rules in the mirror settings, hands them to the tree and builds it
 * again. The command buttons act on the tree directly, and the tree's signals mark the sheet as
 * changed and refresh which buttons are enabled. The permission fields do not touch the tree;
 * Leave stores them.
 */
#include "ui/site_new_exclude_page.h"

#include "ui/exclusion_tree.h"
#include "ui/file_attribute_dialog.h"
#include "ui/site_new.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
const char* const kFrontPageNames[] = {"_private", "_vti_bin", "_vti_cnf",
                                       "_vti_log", "_vti_pvt", "_vti_txt"};

QLabel* Hint(const QString& text) {
    auto* hint = new QLabel(text);
    // Disabling the label greys it, which sets a hint apart from the field captions.
    hint->setEnabled(false);
    return hint;
}
} // namespace

CSiteNewExclude::CSiteNewExclude(CSiteNew& sheet)
    : CSiteNewPage(sheet, QStringLiteral("除外とASCIIﾓｰﾄﾞと属性変更")) {
    m_excluded = new QLineEdit;
    m_ascii = new QLineEdit;
    m_permissionTypes = new QLineEdit;
    m_permissionNumber = new QLineEdit;
    // The validator admits digits or an empty field; the limits 0 and 777 are applied through
    // ReadNumber.
    m_permissionNumber->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    m_permissionNumber->setMaximumWidth(60);
    m_exclusionFile = new QLineEdit;
    auto* frontPage = new QPushButton(QStringLiteral("&FrontPage対応"));
    auto* attributes = new QPushButton(QStringLiteral("属性..."));
    m_tree = new CExclusionTree;
    m_release = new QPushButton(QStringLiteral("解除(&G)"));
    m_temporary = new QPushButton(QStringLiteral("一時除外(&S)"));
    m_permanent = new QPushButton(QStringLiteral("永久除外(&N)"));
    m_add = new QPushButton(QStringLiteral("追加(&A)..."));
    for (QLineEdit* field :
         {m_excluded, m_ascii, m_permissionTypes, m_permissionNumber, m_exclusionFile}) {
        Watch(field);
    }
    for (QLineEdit* field : {m_excluded, m_ascii, m_exclusionFile}) {
        // Fill sets the fields one after another, and each setText can send this signal. Without
        // the guard, setting m_excluded would run ReadRules, which would write the old text of
        // m_ascii over Mirror().asciiTypes before Fill had read it.
        connect(field, &QLineEdit::textChanged, this, [this] {
            if (!Filling()) {
                Rebuild();
            }
        });
    }
    connect(frontPage, &QPushButton::clicked, this, &CSiteNewExclude::AddFrontPageNames);
    connect(attributes, &QPushButton::clicked, this, &CSiteNewExclude::EditAttributes);
    connect(m_release, &QPushButton::clicked, m_tree, &CExclusionTree::Release);
    connect(m_temporary, &QPushButton::clicked, m_tree, &CExclusionTree::ExcludeTemporarily);
    connect(m_permanent, &QPushButton::clicked, m_tree, &CExclusionTree::ExcludePermanently);
    connect(m_add, &QPushButton::clicked, m_tree, &CExclusionTree::Add);
    connect(m_tree, &CExclusionTree::Changed, this, [this] { Sheet().SetChanged(); });
    connect(m_tree, &CExclusionTree::CommandsChanged, this, &CSiteNewExclude::ShowCommandStates);

    auto* fields = new QGridLayout;
    fields->addWidget(Label(QStringLiteral("転送から除外する名前・拡張子"), m_excluded), 0, 0);
    fields->addWidget(m_excluded, 0, 1);
    fields->addWidget(frontPage, 0, 2);
    fields->addWidget(Hint(QStringLiteral(". から始まる名前・拡張子を ; で区切って記入")), 1, 1);
    fields->addWidget(Label(QStringLiteral("ASCIIﾓｰﾄﾞで転送する拡張子"), m_ascii), 2, 0);
    fields->addWidget(m_ascii, 2, 1);
    fields->addWidget(Hint(QStringLiteral(". から始まる拡張子を ; で区切って記入")), 3, 1);
    fields->addWidget(Label(QStringLiteral("ファイル属性を変更する拡張子"), m_permissionTypes), 4,
                      0);
    auto* permission = new QHBoxLayout;
    permission->addWidget(m_permissionTypes);
    permission->addWidget(m_permissionNumber);
    fields->addLayout(permission, 4, 1);
    fields->addWidget(attributes, 4, 2);
    auto* exclusionFile = new QHBoxLayout;
    exclusionFile->addWidget(Label(QStringLiteral("転送しないファイルは"), m_exclusionFile));
    exclusionFile->addWidget(m_exclusionFile);
    exclusionFile->addWidget(new QLabel(QStringLiteral("に記録する")));
    fields->addLayout(exclusionFile, 5, 0, 1, 3);

    auto* commands = new QVBoxLayout;
    for (QPushButton* button : {m_release, m_temporary, m_permanent, m_add}) {
        commands->addWidget(button);
    }
    commands->addStretch();
    auto* tree = new QHBoxLayout;
    tree->addWidget(m_tree, 1);
    tree->addLayout(commands);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(tree, 1);
    // No tree has been built yet, so the buttons must take their first state from the empty one.
    ShowCommandStates();
}

void CSiteNewExclude::Fill() {
    m_excluded->setText(ToQ(Mirror().excludedNames));
    m_ascii->setText(ToQ(Mirror().asciiTypes));
    m_permissionTypes->setText(ToQ(Mirror().permissionTypes));
    m_permissionNumber->setText(QString::number(Mirror().permissionNumber));
    m_exclusionFile->setText(ToQ(Mirror().exclusionFileName));
    // Coming back to the page with the same local folder keeps the tree that is there. It is built
    // anew when it has no items or when the local folder now differs from its root, as after a
    // change on the folder page.
    if (m_tree->topLevelItemCount() == 0 || m_tree->RootPath() != ToQ(Mirror().localFolder)) {
        Rebuild();
    }
}

bool CSiteNewExclude::Leave(bool check) {
    // The number is read first, so that a refusal returns before the other fields are stored.
    if (!ReadNumber(m_permissionNumber, 0, 777, Mirror().permissionNumber, check)) {
        return false;
    }
    ReadRules();
    Mirror().permissionTypes = ToStd(m_permissionTypes->text());
    return true;
}

void CSiteNewExclude::ReadRules() {
    Mirror().excludedNames = ToStd(m_excluded->text());
    Mirror().asciiTypes = ToStd(m_ascii->text());
    Mirror().exclusionFileName = ToStd(m_exclusionFile->text());
}

void CSiteNewExclude::Rebuild() {
    // The order matters: the fields go into the mirror settings, the tree gets its rules from
    // there, and only then is it built, so that the build works with what is typed now.
    ReadRules();
    m_tree->SetRules({Mirror().exclusionFileName, Mirror().excludedNames, Mirror().asciiTypes});
    m_tree->Build(ToQ(Mirror().localFolder));
    ShowCommandStates();
}

void CSiteNewExclude::AddFrontPageNames() {
    // Names already in the text are passed over, so a second click adds nothing. From \".bak\" the
    // result starts \".bak;_private;_vti_bin\"; from \".bak;\" it is the same, since the closing
    // semicolon is found and no second one is written.
    QString names = m_excluded->text();
    for (const char* name : kFrontPageNames) {
        if (!names.contains(QLatin1String(name))) {
            // An empty item ends the list for every reader of it, so none is written.
            const QString written = names.trimmed();
            if (!written.isEmpty() && !written.endsWith(QLatin1Char(';'))) {
                names += QLatin1Char(';');
            }
            names += QLatin1String(name);
        }
    }
    {
        // With signals on, this setText would already start a Rebuild through textChanged. They
        // are held back for this block only, and the rebuild and the change mark follow
        // explicitly, once each.
        const QSignalBlocker quiet(m_excluded);
        m_excluded->setText(names);
    }
    Rebuild();
    MarkChanged();
}

void CSiteNewExclude::EditAttributes() {
    CFileAttributeDialog dialog(this);
    // Starting from the stored number gives the dialog a defined value even if ReadNumber takes
    // nothing from the field.
    std::int32_t number = Mirror().permissionNumber;
    ReadNumber(m_permissionNumber, 0, 777, number, false);
    dialog.SetNumber(number);
    if (dialog.exec() == QDialog::Accepted) {
        m_permissionNumber->setText(QString::number(dialog.Number()));
        // An accepted number goes into the settings at once, without waiting for Leave; the field
        // gets the same value in decimal digits, 644 as \"644\".
        Mirror().permissionNumber = dialog.Number();
        MarkChanged();
    }
}

void CSiteNewExclude::ShowCommandStates() {
    // The tree alone decides which commands are possible. This runs after each Rebuild and
    // whenever the tree sends CommandsChanged, so the buttons follow its state.
    m_release->setEnabled(m_tree->CanRelease());
    m_temporary->setEnabled(m_tree->CanExcludeTemporarily());
    m_permanent->setEnabled(m_tree->CanExcludePermanently());
    m_add->setEnabled(m_tree->CanAdd());
}
