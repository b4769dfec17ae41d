/*
 * Shows a single-choice list of documents in a pop-up and passes the chosen one to a delegate. The
 * widgets are built on the first call to view or to an accessor. The picker, its adapter and the
 * current choice share the same item objects, so a tick set through one is seen by the others once
 * the table is redrawn. After filling dataArr, call resetSelection and then reloadTable, which
 * draws the ticks the first one set. A click runs through chooseRow and the closure to
 * chooseModel, which openAction hands on.
 */
#include "courseware/DocumentVC.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

DocView::DocView(QWidget *parent)
    : QWidget(parent)
{
    setCursor(Qt::ArrowCursor);
    setAttribute(Qt::WA_StyledBackground, false);
}

// QWidget's own handlers ignore mouse events, which passes them to the parent; accepting them here
// and in the two handlers below ends them.
void DocView::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void DocView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void DocView::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

void DocView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 5, 5);
    p.fillPath(path, Qt::white);
    QPainterPath title;
    title.addRect(QRectF(0, 0, width(), 35));
    // Cutting the strip with the rounded outline keeps its top corners round while its lower edge
    // stays straight.
    p.fillPath(title.intersected(path), QColor(248, 84, 21));
}

// Adapter ---------------------------------------------------------------------

DocumentTableAdapter::DocumentTableAdapter(QTableWidget *tableView)
    : QObject(tableView)
    , m_table(tableView)
{
    m_table->setColumnCount(3);
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(40);
    m_table->setShowGrid(false);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setColumnWidth(0, 40);
    // The name takes what the fixed columns leave: in a table 400 wide, 400 - 40 - 80 = 280
    // pixels.
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_table->setColumnWidth(2, 80);
    m_table->setStyleSheet(QStringLiteral("QTableWidget { background: #F7F7F7; border: none; }"
                                          "QTableWidget::item:selected { background: transparent;"
                                          " color: #333333; }"));
    // Only the teacher's clicks choose; programmatic selection does not.
    connect(m_table, &QTableWidget::cellClicked, this, [this](int row, int) { chooseRow(row); });
}

QString DocumentTableAdapter::stateText(const DocuModel &item)
{
    if (!item.fileName.contains(QLatin1String(".ppt")))
        return {};
    switch (item.fileStatus) {
    case 0:
        return QStringLiteral("正在等待解析");
    case 1:
        return QStringLiteral("ppt解析中..");
    case -1:
        return QStringLiteral("文档不规范");
    default:
        return {};
    }
}

// Rebuilds every cell from items. The table owns the cells and deletes the ones that setItem
// replaces. The marks come from isCheck alone, so it must be right before this is called.
void DocumentTableAdapter::reloadData()
{
    m_table->setRowCount(int(items.size()));
    for (int r = 0; r < items.size(); ++r) {
        const DocuModel &item = *items.at(r);
        auto *check
            = new QTableWidgetItem(item.isCheck ? QStringLiteral("●") : QStringLiteral("○"));
        check->setData(Qt::UserRole, item.isCheck ? "checkBtn" : "unCheckBtn");
        check->setForeground(QColor(248, 84, 21));
        check->setTextAlignment(Qt::AlignCenter);
        m_table->setItem(r, 0, check);
        auto *name = new QTableWidgetItem(item.fileName);
        name->setForeground(Qt::darkGray);
        m_table->setItem(r, 1, name);
        auto *state = new QTableWidgetItem(stateText(item));
        state->setForeground(QColor(248, 84, 21));
        m_table->setItem(r, 2, state);
    }
}

void DocumentTableAdapter::chooseRow(int row)
{
    if (row < 0 || row >= items.size())
        return;
    // Clearing all ticks before setting one keeps the choice single, also when the same row is
    // clicked again.
    for (const DocuModelPtr &item : std::as_const(items))
        item->isCheck = false;
    seletItem = items.at(row);
    seletItem->isCheck = true;
    reloadData();
    if (myClosure)
        myClosure(seletItem);
}

// Picker ----------------------------------------------------------------------

DocumentVC::DocumentVC(QObject *parent)
    : QObject(parent)
{
}

// The root is created without a parent, so the picker has to delete it. If a host window has
// already destroyed it, the QPointer is null here, and view would build a new one.
DocumentVC::~DocumentVC()
{
    delete m_view.data();
}

DocView *DocumentVC::view()
{
    if (!m_view) {
        m_view = new DocView();
        m_view->resize(400, 300);
        viewDidLoad();
    }
    return m_view;
}

void DocumentVC::viewDidLoad()
{
    m_title = new QLabel(title(), m_view);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setStyleSheet(QStringLiteral("color: white; font-size: 14px;"));
    m_close = new QPushButton(m_view);
    m_close->setFlat(true);
    m_close->setToolTip(QStringLiteral("关闭"));
    const QPixmap close(QStringLiteral(":/images/close_white.png"));
    if (!close.isNull())
        m_close->setIcon(QIcon(close));
    else
        m_close->setText(QStringLiteral("×"));
    m_close->setStyleSheet(QStringLiteral("QPushButton { border: none; color: white; }"));
    m_cancel = new QPushButton(QStringLiteral("取消"), m_view);
    m_cancel->setStyleSheet(QStringLiteral("QPushButton { color: black; background: white; "
                                           "border: 1px solid #E6E6E6; border-radius: 3px; "
                                           "font-size: 13px; }"));
    m_open = new QPushButton(QStringLiteral("打开"), m_view);
    m_open->setStyleSheet(QStringLiteral("QPushButton { color: #F85415; background: #F5F1F0; "
                                         "border: 1px solid #F85415; border-radius: 3px; "
                                         "font-size: 13px; }"));
    auto *table = new QTableWidget(m_view);
    m_adapter = new DocumentTableAdapter(table);
    // The adapter belongs to the table, not to the picker, so the closure checks that the picker
    // still exists.
    QPointer<DocumentVC> guard(this);
    m_adapter->myClosure = [guard](const DocuModelPtr &item) {
        if (guard)
            guard->chooseModel = item;
    };
    connect(m_close, &QPushButton::clicked, this, &DocumentVC::closeWindow);
    connect(m_cancel, &QPushButton::clicked, this, &DocumentVC::closeWindow);
    connect(m_open, &QPushButton::clicked, this, &DocumentVC::openAction);
    // Placed from the root's size whenever it changes.
    struct Layout : QObject
    {
        // Stays valid because the filter is a child of the root, which the picker deletes in its
        // own destructor.
        DocumentVC *vc;
        explicit Layout(DocumentVC *owner)
            : QObject(owner->m_view)
            , vc(owner)
        {
        }
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Resize) {
                const QSize s = vc->m_view->size();
                const int cx = s.width() / 2;
                vc->m_title->setGeometry(cx - 50, 5, 100, 20);
                vc->m_close->setGeometry(s.width() - 25, 5, 20, 20);
                const int offset = vc->buttonOffset();
                // With a root of 400 x 300 and an offset of 70, cx is 200: cancel spans x 100 to
                // 160 and open 240 to 300, both at y 260. The table below runs from y 40 to 250,
                // which leaves 10 pixels above the buttons.
                vc->m_cancel->setGeometry(cx - offset - 30, s.height() - 40, 60, 30);
                vc->m_open->setGeometry(cx + offset - 30, s.height() - 40, 60, 30);
                vc->m_adapter->tableView()->setGeometry(0, 40, s.width(), s.height() - 90);
            }
            return false;
        }
    };
    m_view->installEventFilter(new Layout(this));
    extendView(m_view);
    // The root got its size before the filter was installed, so one resize is sent by hand to
    // place everything, including what extendView added.
    QResizeEvent resize(m_view->size(), m_view->size());
    QCoreApplication::sendEvent(m_view, &resize);
}

DocumentTableAdapter *DocumentVC::adapter()
{
    view();
    return m_adapter;
}

QPushButton *DocumentVC::openBtn()
{
    view();
    return m_open;
}

QPushButton *DocumentVC::cancelBtn()
{
    view();
    return m_cancel;
}

QPushButton *DocumentVC::closeButton()
{
    view();
    return m_close;
}

QLabel *DocumentVC::titleLabel()
{
    view();
    return m_title;
}

void DocumentVC::resetSelection()
{
    // Changes only the items and chooseModel; the table shows the old ticks until reloadTable
    // runs.
    for (const DocuModelPtr &item : std::as_const(dataArr))
        item->isCheck = false;
    if (dataArr.isEmpty()) {
        // Nothing listed is nothing to open.
        chooseModel.reset();
        return;
    }
    chooseModel = dataArr.first();
    chooseModel->isCheck = true;
}

void DocumentVC::reloadTable()
{
    DocumentTableAdapter *a = adapter();
    a->items = dataArr;
    a->reloadData();
    if (dataArr.isEmpty()) {
        a->seletItem.reset();
        return;
    }
    a->seletItem = dataArr.first();
    // Selecting by code must not reach listeners as if someone had chosen. chooseModel is not
    // touched here; resetSelection is what makes it match row 0.
    QSignalBlocker quiet(a->tableView());
    a->tableView()->selectRow(0);
}

// Hides and detaches the root but keeps it, so view returns the same widgets next time. A root
// without a parent is left as it is.
void DocumentVC::closeWindow()
{
    if (m_view && m_view->parentWidget()) {
        m_view->hide();
        m_view->setParent(nullptr);
    }
}

// The picker stays open whatever openCourseware returns; closing it is up to the delegate.
void DocumentVC::openAction()
{
    if (delegate && chooseModel)
        delegate->openCourseware(chooseModel);
}

void DocumentVC::refreshAction()
{
    if (delegate)
        delegate->refreshDocumentList();
}
