/*
 * Leads the user through the pages, collects the answers in m_choice and then runs the
 * installation inside the window. QWizard calls validateCurrentPage on Next and Finish, which
 * checks and stores the page's input, and nextId, which picks the following page. On the last page
 * Finish creates the InstallSteps, and RunStep queues one step after another on the event loop.
 * The steps report back through AddLine and ShowFiles, and the wizard closes itself after the last
 * one or at the first failure.
 */
#include "setup/setup_wizard.h"

#include "platform/socket_layer.h"
#include "setup/desktop_menu.h"
#include "setup/install_layout.h"
#include "setup/progress_text.h"
#include "setup/qt_setup_questions.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const char* const kFolderCaption = "ｲﾝｽﾄｰﾙ先ｴﾗｰ";

// The layout's widgets become children of the page, and setPage hands the page to the wizard, so
// nothing made with new here needs deleting.
QWizardPage* NewPage(const char* title, QLayout* layout) {
    auto* page = new QWizardPage;
    page->setTitle(QString::fromUtf8(title));
    page->setLayout(layout);
    return page;
}

QLabel* Text(const char* text) {
    auto* label = new QLabel(QString::fromUtf8(text));
    label->setWordWrap(true);
    return label;
}

} // namespace

SetupWizard::SetupWizard(SettingsStore& store, QWidget* owner) : QWizard(owner), m_store(store) {
    const InstallRecord proposed = ProposedInstallRecord(store);
    // The choice must be filled before the pages are made, because the folder and group pages take
    // their first text from it.
    m_choice.folder = proposed.folder;
    m_choice.group = proposed.group;
    setWindowTitle("Veltrane セットアップ");
    setWindowIcon(QIcon(":/setup/icon.png"));
    setWizardStyle(QWizard::ClassicStyle);
    setOption(QWizard::NoBackButtonOnStartPage);
    setButtonText(QWizard::BackButton, "< 戻る(&B)");
    setButtonText(QWizard::NextButton, "次へ(&N) >");
    setButtonText(QWizard::CancelButton, "キャンセル");
    setPage(Welcome, MakeWelcomePage());
    setPage(Folder, MakeFolderPage());
    setPage(Type, MakeTypePage());
    setPage(Custom, MakeCustomPage());
    setPage(Group, MakeGroupPage());
    setPage(Progress, MakeProgressPage());
    // On the progress page Finish begins the installation, so it is labelled as a start button
    // there.
    connect(this, &QWizard::currentIdChanged, this, [this](int id) {
        if (id == Progress)
            setButtonText(QWizard::FinishButton, "開始");
    });
}

SetupWizard::~SetupWizard() = default;

// Reads the edit fields, not m_choice, so it also works when the wizard was cancelled before a
// page was checked.
InstallRecord SetupWizard::Record() const {
    return {m_folderEdit->text().toStdString(), m_groupEdit->text().toStdString()};
}

QWizardPage* SetupWizard::MakeWelcomePage() {
    auto* layout = new QVBoxLayout;
    layout->addWidget(Text("Veltraneをお選びいただき、ありがとうございます。"));
    layout->addWidget(Text("これからVeltraneﾌﾟﾛｸﾞﾗﾑを、あなたのｺﾝﾋﾟｭｰﾀにｾｯﾄｱｯﾌﾟします。"));
    layout->addWidget(Text("このｾｯﾄｱｯﾌﾟﾌﾟﾛｸﾞﾗﾑを実行する前に、すべてのｱﾌﾟﾘｹｰｼｮﾝを終了することを"
                           "お勧めします。"));
    layout->addWidget(Text("現在Veltraneを実行している場合には終了させてください。"));
    layout->addWidget(Text("ｾｯﾄｱｯﾌﾟを中止する場合には【ｷｬﾝｾﾙ】を、 ｾｯﾄｱｯﾌﾟを続ける場合には"
                           "【次へ】を押してください。"));
    layout->addStretch();
    return NewPage("はじめに", layout);
}

QWizardPage* SetupWizard::MakeFolderPage() {
    m_folderEdit = new QLineEdit(QString::fromStdString(m_choice.folder));
    auto* change = new QPushButton("変更...");
    connect(change, &QPushButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(
            this, "ｲﾝｽﾄｰﾙ先ﾃﾞｨﾚｸﾄﾘの選択", m_folderEdit->text(), QFileDialog::ShowDirsOnly);
        // A cancelled dialog returns an empty string, which must not wipe the typed folder.
        if (!folder.isEmpty())
            m_folderEdit->setText(folder);
    });
    auto* row = new QHBoxLayout;
    row->addWidget(m_folderEdit, 1);
    row->addWidget(change);
    auto* layout = new QVBoxLayout;
    layout->addWidget(Text("Veltraneをインストールするフォルダを指定してください。"));
    layout->addLayout(row);
    layout->addStretch();
    return NewPage("インストール先の指定", layout);
}

QWizardPage* SetupWizard::MakeTypePage() {
    m_standard = new QRadioButton("標準(&S)");
    m_minimum = new QRadioButton("最小(&N)");
    m_custom = new QRadioButton("ｶｽﾀﾑ(&C)");
    m_standard->setChecked(true);
    auto* layout = new QVBoxLayout;
    layout->addWidget(m_standard);
    layout->addWidget(m_minimum);
    layout->addWidget(m_custom);
    layout->addWidget(Text("★ 現在標準以外は用意されていません"));
    layout->addStretch();
    return NewPage("セットアップ方法の選択", layout);
}

QWizardPage* SetupWizard::MakeCustomPage() {
    m_programBox = new QCheckBox("プログラム本体(&P)");
    m_extrasBox = new QCheckBox("おまけ(&C)");
    m_programBox->setChecked(true);
    m_extrasBox->setChecked(true);
    auto* layout = new QVBoxLayout;
    layout->addWidget(m_programBox);
    layout->addWidget(m_extrasBox);
    layout->addStretch();
    return NewPage("カスタムセットアップの設定", layout);
}

QWizardPage* SetupWizard::MakeGroupPage() {
    m_groupEdit = new QLineEdit(QString::fromStdString(m_choice.group));
    m_groupList = new QListWidget;
    for (const std::string& group : ExistingMenuGroups())
        m_groupList->addItem(QString::fromStdString(group));
    // Clicking a group only copies its name into the edit field, the one place CheckGroup reads.
    connect(m_groupList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { m_groupEdit->setText(item->text()); });
    auto* layout = new QVBoxLayout;
    layout->addWidget(Text("プログラムを登録するメニューのグループ名を指定してください。"));
    layout->addWidget(m_groupEdit);
    layout->addWidget(m_groupList, 1);
    return NewPage("登録先ｸﾞﾙｰﾌﾟ名の選択", layout);
}

QWizardPage* SetupWizard::MakeProgressPage() {
    m_progressText = new QLabel(QString::fromStdString(InitialProgressText()));
    m_progressList = new QListWidget;
    auto* layout = new QVBoxLayout;
    layout->addWidget(m_progressText, 1);
    layout->addWidget(m_progressList);
    QWizardPage* page = NewPage("セットアップ中...", layout);
    // A final page offers the Finish button, which this page needs to start the installation.
    page->setFinalPage(true);
    return page;
}

int SetupWizard::nextId() const {
    switch (currentId()) {
    case Welcome:
        return Folder;
    case Folder:
        return Type;
    case Type:
        // Only the custom type visits the Custom page; for the others ApplyType has already set
        // the choices that page would make.
        return m_custom->isChecked() ? Custom : Group;
    case Custom:
        return Group;
    case Group:
        return Progress;
    default:
        // -1 tells QWizard that no page follows, as is the case after Progress.
        return -1;
    }
}

bool SetupWizard::validateCurrentPage() {
    SetupQuestions& questions = m_questions;
    switch (currentId()) {
    case Welcome:
        if (SocketLayerAvailable())
            return true;
        questions.Show("このｺﾝﾋﾟｭｰﾀにはTCP/IPﾌﾟﾛﾄｺﾙがｾｯﾄｱｯﾌﾟされていません。\n"
                       "VeltraneはTCP/IPﾌﾟﾛﾄｺﾙでFTPのﾌｧｲﾙ転送を行うｿﾌﾄなのでTCP/IPﾌﾟﾛﾄｺﾙは"
                       "必修です。\nこのままではｾｯﾄｱｯﾌﾟを継続できません。\n"
                       "[ｷｬﾝｾﾙ]でｾｯﾄｱｯﾌﾟを中止してください。",
                       "ｾｯﾄｱｯﾌﾟ注意", SetupQuestions::Icon::Error);
        return false;
    case Folder:
        return CheckFolder();
    case Type:
        ApplyType();
        return true;
    case Custom:
        m_choice.installProgram = m_programBox->isChecked();
        m_choice.extras = m_extrasBox->isChecked();
        return true;
    case Group:
        return CheckGroup();
    case Progress:
        // Finish starts the steps; the last step's own accept() ends the wizard.
        if (m_done)
            return true;
        StartInstallation();
        return false;
    default:
        return true;
    }
}

bool SetupWizard::CheckFolder() {
    SetupQuestions& questions = m_questions;
    // Normalised before any test, so " /opt//veltrane/ " is checked and stored as /opt/veltrane.
    const QString folder = QDir::cleanPath(m_folderEdit->text().trimmed());
    const QFileInfo info(folder);
    if (!info.isAbsolute() || folder.isEmpty()) {
        questions.Show("ﾃﾞｨﾚｸﾄﾘの作成に失敗しました。\nパス名が間違っていないか確認して、"
                       "他のパス名を指定してください。",
                       kFolderCaption, SetupQuestions::Icon::Error);
        return false;
    }
    // Stored before the remaining checks; if one of them fails the page stays, and the next
    // attempt overwrites it.
    m_choice.folder = folder.toStdString();
    if (info.isDir())
        return true;
    // Something exists here but is not a folder, so no folder of that name can be made.
    if (info.exists()) {
        questions.Show("指定したパス名のファイルが既にあります。\n別のパスを指定してください。",
                       kFolderCaption, SetupQuestions::Icon::Error);
        return false;
    }
    if (QMessageBox::question(this, "ｲﾝｽﾄｰﾙ先ﾃﾞｨﾚｸﾄﾘの作成",
                              "指定したパス名のディレクトリはありません。作成しますか？",
                              QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return false;
    // mkpath also creates missing parents, so /opt/a/b works when only /opt exists.
    if (QDir().mkpath(folder))
        return true;
    questions.Show("ﾃﾞｨﾚｸﾄﾘの作成に失敗しました。\nパス名が間違っていないか確認して、"
                   "他のパス名を指定してください。",
                   kFolderCaption, SetupQuestions::Icon::Error);
    return false;
}

bool SetupWizard::CheckGroup() {
    const std::string group = m_groupEdit->text().trimmed().toStdString();
    if (IsUsableGroupName(group)) {
        m_choice.group = group;
        return true;
    }
    m_questions.Show("このｸﾞﾙｰﾌﾟ名は使えません。\n"
                     "\"/\" を含まない名前を指定してください。",
                     "登録先ｸﾞﾙｰﾌﾟ名の選択", SetupQuestions::Icon::Error);
    return false;
}

// Leaves the custom type to its own page. Otherwise both flags are set afresh, so going back from
// Custom with the program box cleared and choosing the minimum type gives program on, extras off.
void SetupWizard::ApplyType() {
    if (m_custom->isChecked())
        return;
    m_choice.installProgram = true;
    m_choice.extras = m_standard->isChecked();
}

void SetupWizard::StartInstallation() {
    // The steps are created once; another call must not replace them or queue a second chain of
    // steps.
    if (m_steps)
        return;
    // Cancel stays enabled, so the user can still stop between steps.
    for (const WizardButton b : {QWizard::BackButton, QWizard::FinishButton})
        button(b)->setEnabled(false);
    // InstallProgress is a private base, so the conversion has to happen inside the class;
    // make_unique could not do it.
    InstallProgress& progress = *this;
    m_steps = std::make_unique<InstallSteps>(m_choice, m_store, m_questions, progress);
    // Queued rather than called, so validateCurrentPage returns and the page can be redrawn before
    // the first step blocks the thread.
    QTimer::singleShot(0, this, [this] { RunStep(1); });
}

void SetupWizard::RunStep(int step) {
    // Cancelling hides the wizard while a step may still be queued; this check ends the chain
    // there. Files already copied stay, listed in the manifest that the finished steps saved.
    if (!isVisible())
        return;
    if (!m_steps->Run(step)) {
        // The step has already shown its own message, so the wizard just closes.
        reject();
        return;
    }
    if (step < InstallSteps::kStepCount) {
        // Each step runs to its end on this thread. Returning to the event loop in between lets
        // the window repaint and a click on Cancel take effect before the next step.
        QTimer::singleShot(0, this, [this, step] { RunStep(step + 1); });
        return;
    }
    m_startProgram = m_steps->StartProgram();
    // Must be set before accept, which makes QWizard call validateCurrentPage once more. With
    // m_done still false that call would return false and the window would stay open.
    m_done = true;
    accept();
}

void SetupWizard::AddLine(const std::string& line) {
    // The label itself holds the scrolling text, so each line is built from what is shown at that
    // moment.
    m_progressText->setText(
        QString::fromStdString(ScrolledProgressText(m_progressText->text().toStdString(), line)));
}

void SetupWizard::ShowFiles(const std::vector<std::string>& names) {
    // The list covers one group at a time; the guide's files replace the program's during step 1.
    m_progressList->clear();
    for (const std::string& name : names)
        m_progressList->addItem(QString::fromStdString(name));
}
