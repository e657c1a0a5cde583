/*
 * Runs a walk over a folder behind a dialog and shows its progress and results. A subclass builds
 * its controls and calls Begin, which counts the files and queues the first Search. The walk
 * reports through PostedOutput, which turns each report into a queued call, so widgets are touched
 * on the dialog's thread. Tick derives the buttons and the icon from whether the walker runs; the
 * timer repeats it, and starting, stopping and ending a search call it directly.
 */
#include "tools/search_dialog.h"

#include "tools/file_walker.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <limits>

namespace {

constexpr int kTickMs = 500;
constexpr int kIconSize = 16;

// The idle icon, and two frames that alternate while a search runs.
QPixmap StateIcon(int frame) {
    // `frame` indexes the three colours below, so it must be 0, 1 or 2.
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colours[] = {QColor(150, 150, 150), QColor(40, 170, 60), QColor(230, 190, 40)};
    painter.setBrush(colours[frame]);
    painter.setPen(QColor(60, 60, 60));
    painter.drawEllipse(2, 2, kIconSize - 4, kIconSize - 4);
    return pixmap;
}

// Takes the walk's reports to the dialog's thread.
class PostedOutput : public WalkOutput {
  public:
    // The queued calls use this object's callbacks when they run, so it has to live as long as
    // `receiver` takes events; the dialog is the receiver and owns it.
    PostedOutput(QObject* receiver, std::function<void(const QString&)> shown,
                 std::function<void()> ended)
        : m_receiver(receiver), m_shown(std::move(shown)), m_ended(std::move(ended)) {}
    void ShowFile(const std::string& path) override {
        // The path is copied into a QString before posting, so the caller's string need not
        // outlive this call.
        QMetaObject::invokeMethod(
            m_receiver, [this, p = QString::fromStdString(path)] { m_shown(p); },
            Qt::QueuedConnection);
    }
    void WalkEnded() override {
        QMetaObject::invokeMethod(
            m_receiver, [this] { m_ended(); }, Qt::QueuedConnection);
    }

  private:
    QObject* m_receiver;
    std::function<void(const QString&)> m_shown;
    std::function<void()> m_ended;
};

} // namespace

// Numbers are compared only when both items carry one: 9 sorts before 10, where text would put
// "10" first. Otherwise the visible texts decide.
bool SearchResultItem::operator<(const QTreeWidgetItem& other) const {
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    const QVariant mine = data(column, Qt::UserRole), theirs = other.data(column, Qt::UserRole);
    if (mine.isValid() && theirs.isValid())
        return mine.toLongLong() < theirs.toLongLong();
    return text(column) < other.text(column);
}

QUrl OpenableUrl(const QString& pathOrUrl) {
    const QUrl url(pathOrUrl);
    // A one-letter scheme is a drive letter: "C:/a.htm" parses with scheme "c" and must be opened
    // as a file. A path such as "/home/a.htm" has no scheme at all.
    if (url.scheme().size() > 1)
        return url;
    return QUrl::fromLocalFile(pathOrUrl);
}

CSearchDialog::CSearchDialog(CFileWalker& walker, std::string root, const QString& title,
                             std::vector<Column> columns, bool selectAll, QWidget* parent)
    : QDialog(parent), m_walker(walker), m_root(std::move(root)), m_columns(std::move(columns)),
      m_open([](const QUrl& url) { return QDesktopServices::openUrl(url); }) {
    setWindowTitle(title);
    m_list = new QTreeWidget;
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setAllColumnsShowFocus(true);
    m_list->setTextElideMode(Qt::ElideRight);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    QStringList titles;
    for (const Column& column : m_columns)
        titles << column.title;
    m_list->setHeaderLabels(titles);
    // The last column takes the width left over, which is why SizeColumns does not set it.
    m_list->header()->setStretchLastSection(true);
    m_list->header()->setSectionsClickable(true);
    connect(m_list->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        const bool ascending = m_list->sortColumn() != column ||
                               m_list->header()->sortIndicatorOrder() == Qt::DescendingOrder;
        m_list->sortItems(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        m_list->header()->setSortIndicatorShown(true);
        m_list->header()->setSortIndicator(column,
                                           ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { OpenSelectedFiles(); });
    connect(m_list, &QWidget::customContextMenuRequested, this, &CSearchDialog::ShowContextMenu);

    m_icon = new QLabel;
    m_icon->setPixmap(StateIcon(0));
    m_status = new QLabel;
    m_status->setMinimumWidth(200);
    // A file name that looks like markup is shown literally instead of being rendered as rich
    // text.
    m_status->setTextFormat(Qt::PlainText);
    m_progress = new QProgressBar;
    m_progress->setTextVisible(false);

    m_search = new QPushButton("検索(&S)");
    m_stop = new QPushButton("検索中止(&T)");
    m_stop->setEnabled(false);
    m_openFile = new QPushButton("ﾌｧｲﾙを開く(&O)");
    m_close = new QPushButton("終了(&C)");
    connect(m_search, &QPushButton::clicked, this, &CSearchDialog::Search);
    connect(m_stop, &QPushButton::clicked, this, &CSearchDialog::StopSearch);
    connect(m_openFile, &QPushButton::clicked, this, [this] { OpenSelectedFiles(); });
    connect(m_close, &QPushButton::clicked, this, &CSearchDialog::reject);

    m_buttons = new QHBoxLayout;
    m_buttons->addWidget(m_search);
    m_buttons->addWidget(m_stop);
    // Without `selectAll` the button stays null, and AddListCommands uses that to leave out its
    // menu command too.
    if (selectAll) {
        m_selectAll = new QPushButton("全て選択(&A)");
        connect(m_selectAll, &QPushButton::clicked, m_list, &QTreeWidget::selectAll);
        m_buttons->addWidget(m_selectAll);
    }
    m_buttons->addWidget(m_openFile);
    m_buttons->addStretch();
    m_buttons->addWidget(m_close);

    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(m_icon);
    statusRow->addWidget(m_status, 1);
    // Starts empty; a subclass fills it through ExtraArea, and its controls appear between the
    // list and the status row.
    m_extra = new QVBoxLayout;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(m_extra);
    layout->addLayout(statusRow);
    layout->addWidget(m_progress);
    layout->addLayout(m_buttons);
    resize(720, 440);

    m_output = std::make_unique<PostedOutput>(
        this, [this](const QString& path) { FileShown(path); },
        [this] {
            // The status is cleared before SearchEnded, so a text the subclass sets there stays
            // visible.
            m_status->clear();
            m_progress->setValue(0);
            SearchEnded();
            Tick();
        });
    connect(&m_timer, &QTimer::timeout, this, &CSearchDialog::Tick);
}

// The walker belongs to the subclass, which stops it in its own destructor.
CSearchDialog::~CSearchDialog() = default;

// Counting runs on this thread and holds up the dialog, hence the notice, which disappears when
// this method returns.
void CSearchDialog::Begin() {
    m_walker.SetOutput(m_output.get());
    QLabel wait("検索中です、 しばらくお待ちください…", this, Qt::Tool | Qt::FramelessWindowHint);
    wait.setMargin(16);
    wait.setFrameStyle(QFrame::Panel | QFrame::Raised);
    wait.show();
    // Paints the notice before the count begins; user input is held back so that no click acts on
    // a dialog still being set up.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const int count = m_walker.CountFiles(m_root);
    // The range is 5% longer than the count, so 200 files give 210 and the bar is not full while
    // the last files are read. The 64-bit product cannot overflow before it is cut to the int
    // range.
    const qint64 top = static_cast<qint64>(count) * 105 / 100;
    m_progress->setRange(0,
                         static_cast<int>(std::min<qint64>(top, std::numeric_limits<int>::max())));
    m_progress->setValue(0);
    m_timer.start(kTickMs);
    // Queued, so the search starts from the event loop after this method and its caller have
    // returned.
    QMetaObject::invokeMethod(this, &CSearchDialog::Search, Qt::QueuedConnection);
}

bool CSearchDialog::Searching() const {
    return m_walker.IsRunning();
}

// The list is emptied and BeforeSearch runs before the walker starts, so a subclass can prepare
// its state while no walk is under way.
void CSearchDialog::Search() {
    if (Searching())
        return;
    m_list->clear();
    BeforeSearch();
    m_walker.Start(m_root);
    Tick();
}

void CSearchDialog::StopSearch() {
    // ConfirmStop is asked only while a search runs, and refusing leaves the walk untouched.
    if (!Searching() || !ConfirmStop())
        return;
    m_walker.Stop();
    Tick();
}

void CSearchDialog::Tick() {
    const bool running = Searching();
    m_search->setEnabled(!running);
    m_stop->setEnabled(running);
    // Frames 1 and 2 alternate while running, and 0 is the idle icon. Direct calls advance the
    // frame as well as the timer.
    m_frame = running ? (m_frame == 1 ? 2 : 1) : 0;
    m_icon->setPixmap(StateIcon(m_frame));
}

void CSearchDialog::FileShown(const QString& path) {
    m_status->setText(path);
    // The count dates from when the dialog opened; if more files turn up since, the bar stays at
    // its maximum.
    if (m_progress->value() < m_progress->maximum())
        m_progress->setValue(m_progress->value() + 1);
}

void CSearchDialog::Post(std::function<void()> f) {
    QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
}

std::vector<QTreeWidgetItem*> CSearchDialog::SelectedRows() const {
    std::vector<QTreeWidgetItem*> rows;
    // Going through the list itself gives the rows in their current sorted order, whatever order
    // they were selected in.
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (m_list->topLevelItem(i)->isSelected())
            rows.push_back(m_list->topLevelItem(i));
    return rows;
}

// `numbers` matches `texts` by column, and an invalid QVariant leaves its column sorting as text:
// {QVariant(), 12} gives only column 1 a number. The list owns the new item.
void CSearchDialog::AddRow(const QStringList& texts, const QList<QVariant>& numbers) {
    auto* item = new SearchResultItem(texts);
    for (int i = 0; i < numbers.size(); ++i)
        if (numbers[i].isValid())
            item->setData(i, Qt::UserRole, numbers[i]);
    m_list->addTopLevelItem(item);
}

QPushButton* CSearchDialog::AddButton(const QString& text) {
    auto* button = new QPushButton(text);
    // Each button goes directly after Open file, so adding A and then B shows Open file, B, A.
    m_buttons->insertWidget(m_buttons->indexOf(m_openFile) + 1, button);
    return button;
}

bool CSearchDialog::Open(const QString& pathOrUrl) {
    return m_open(OpenableUrl(pathOrUrl));
}

void CSearchDialog::OpenSelectedFiles() {
    // The first row that cannot be opened ends the loop, so one failure is not repeated for the
    // rest of the selection.
    for (QTreeWidgetItem* row : SelectedRows())
        if (!Open(row->text(0)))
            return;
}

void CSearchDialog::ShowContextMenu(const QPoint& at) {
    QMenu menu(this);
    if (!SelectedRows().empty()) {
        AddRowCommands(menu);
        menu.addSeparator();
    }
    AddListCommands(menu);
    // With no row selected and no list commands there is nothing to show, so no empty menu pops
    // up.
    if (!menu.actions().isEmpty())
        menu.exec(m_list->viewport()->mapToGlobal(at));
}

void CSearchDialog::AddListCommands(QMenu& menu) {
    if (m_selectAll)
        menu.addAction("全て選択", m_list, &QTreeWidget::selectAll);
}

void CSearchDialog::SizeColumns() {
    const int width = m_list->viewport()->width();
    // Written as i + 1 < size so that an empty column list does not wrap around. A 700 pixel list
    // gives a column of 3 tenths 210 pixels.
    for (std::size_t i = 0; i + 1 < m_columns.size(); ++i)
        m_list->setColumnWidth(static_cast<int>(i), width * m_columns[i].tenths / 10);
}

void CSearchDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    SizeColumns();
}

void CSearchDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The list has its laid-out width only once the dialog is shown, so the columns are sized here
    // as well as on resizing.
    SizeColumns();
}

// Closing stops the walk without asking ConfirmStop, which guards only the Stop button.
void CSearchDialog::closeEvent(QCloseEvent* event) {
    m_walker.Stop();
    m_timer.stop();
    QDialog::closeEvent(event);
}

// The Close button is connected here, so this path has to stop the walk and the timer too.
void CSearchDialog::reject() {
    m_walker.Stop();
    m_timer.stop();
    QDialog::reject();
}
