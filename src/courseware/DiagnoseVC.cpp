/*
 * Shows a tree of courses, chapters and leaves in a one-column table inside a small floating
 * window. The adapter flattens the courses into rows through DiagnoseRows and builds one cell
 * widget per row. Pressing an expand button flips a flag on the row model that cell and adapter
 * share, then queues a call to the adapter, which computes the rows again and replaces the cells.
 * Pressing a leaf goes through diagClosure to the window, which turns the row into a document for
 * its delegate. The window's widgets are built at the first call of view(), so the accessors go
 * through it first.
 */
#include "courseware/DiagnoseVC.h"

#include "api/HttpHandler.h"
#include "app/controls/CloseButton.h"
#include "app/helpers/ImageHelpers.h"
#include "courseware/RefreshButton.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QMetaObject>
#include <QResizeEvent>

namespace {

// A missing image gives a null icon; setImage and viewDidLoad test for that and fall back to a
// text sign.
QIcon picture(const QString &name)
{
    const QPixmap pixmap(QStringLiteral(":/images/%1.png").arg(name));
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

// A press rebuilds the rows, which replaces the pressed cell: the adapter
// hears of it once the press has finished.
template<class Fn> void afterPress(QObject *context, Fn fn)
{
    // Qt drops the queued call if the context object is destroyed before it runs.
    QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
}

} // namespace

// Cells ------------------------------------------------------------------------

DiagnoseCellView::DiagnoseCellView(QWidget *parent)
    : DiagnoseCellView(5, parent)
{
}

// The indent is the button's x and sets the tree level: 5 for a course, 45 for a chapter. The
// titles are placed from the button's right edge, so they follow it.
DiagnoseCellView::DiagnoseCellView(int indent, QWidget *parent)
    : QWidget(parent)
    , m_leftBtn(new QPushButton(this))
    , m_titleL(new QLabel(this))
{
    m_leftBtn->setFlat(true);
    m_leftBtn->setFixedSize(20, 20);
    m_leftBtn->setIconSize(QSize(14, 14));
    m_leftBtn->setStyleSheet(QStringLiteral("QPushButton { border: none; color: #F85415; }"));
    m_leftBtn->move(indent, 10);
    m_titleL->setStyleSheet(QStringLiteral("color: #333333; font-size: 14px;"));
    // Connected in the base constructor, but the virtual call is made at click time, so a chapter
    // cell runs its own override.
    connect(m_leftBtn, &QPushButton::clicked, this, [this] { openLeftAction(); });
    setImage(false);
}

void DiagnoseCellView::setImage(bool opened)
{
    // The name is recorded even if the picture is missing, so leftImage() still tells the state.
    // The text is emptied when an icon exists, or both would show.
    m_image = opened ? QStringLiteral("minPage") : QStringLiteral("maxPage");
    const QIcon icon = picture(m_image);
    m_leftBtn->setIcon(icon);
    m_leftBtn->setText(
        icon.isNull() ? (opened ? QStringLiteral("−") : QStringLiteral("+")) : QString());
}

// Uses the cell's current width, so the cell must be resized first. At 400 wide a course title
// starts at 5 + 20 + 10 = 35 and gets 400 - 35 - 5 = 360; a narrow cell gets 0 rather than a
// negative width.
void DiagnoseCellView::updateContent()
{
    m_titleL->setText(tempModel ? tempModel->name.value_or(QString()) : QString());
    setImage(tempModel && tempModel->dignoseOpened);
    const int left = m_leftBtn->x() + m_leftBtn->width() + 10;
    m_titleL->setGeometry(left, 0, std::max(0, width() - left - 5), 40);
}

void DiagnoseCellView::openLeftAction()
{
    if (!tempModel)
        return;
    // Flipped before the call is queued, because the adapter copies this flag to the course when
    // it runs.
    tempModel->dignoseOpened = !tempModel->dignoseOpened;
    QPointer<DiagnoseTableAdapter> adapter = delegate;
    // The rebuild discards this cell, so the lambda keeps its own pointer to the row instead of
    // reaching it through the cell.
    const DiagnoseDataModelPtr row = tempModel;
    if (adapter)
        afterPress(adapter, [adapter, row] {
            if (adapter)
                adapter->diagnoseLeftBtnAction(row);
        });
}

DiagChapterCellView::DiagChapterCellView(QWidget *parent)
    : DiagnoseCellView(45, parent)
{
}

// Same layout with a gap of 5: at 400 wide the title starts at 45 + 20 + 5 = 70 and gets 325. The
// arrow follows chapterOpened, not the course's flag.
void DiagChapterCellView::updateContent()
{
    m_titleL->setText(tempModel ? tempModel->name.value_or(QString()) : QString());
    setImage(tempModel && tempModel->chapterOpened);
    const int left = m_leftBtn->x() + m_leftBtn->width() + 5;
    m_titleL->setGeometry(left, 0, std::max(0, width() - left - 5), 40);
}

void DiagChapterCellView::openLeftAction()
{
    if (!tempModel)
        return;
    // This flag lives on the row alone; chapterLeftBtnAction hands the row itself to the rebuild.
    tempModel->chapterOpened = !tempModel->chapterOpened;
    QPointer<DiagnoseTableAdapter> adapter = delegate;
    const DiagnoseDataModelPtr row = tempModel;
    if (adapter)
        afterPress(adapter, [adapter, row] {
            if (adapter)
                adapter->chapterLeftBtnAction(row);
        });
}

DiagAnswerCellView::DiagAnswerCellView(QWidget *parent)
    : QWidget(parent)
    , m_answerButton(new CloseButton(this))
{
    QFont font = m_answerButton->font();
    font.setPixelSize(14);
    m_answerButton->setFont(font);
    m_answerButton->exitTitleColor = QColor(Qt::lightGray);
    setTitleColor(m_answerButton, Qt::lightGray);
    connect(m_answerButton, &QPushButton::clicked, this, &DiagAnswerCellView::diagAnswerAction);
}

// Needs the final width, as the button is laid out here: at 400 wide it gets 400 - 85 = 315,
// starting at 80.
void DiagAnswerCellView::setTempModel(const DiagnoseDataModelPtr &row)
{
    tempModel = row;
    m_answerButton->setText(row ? row->name.value_or(QString()) : QString());
    m_answerButton->setGeometry(80, 5, std::max(0, width() - 85), 30);
}

void DiagAnswerCellView::diagAnswerAction()
{
    if (!tempModel || !delegate)
        return;
    QPointer<DiagnoseTableAdapter> adapter = delegate;
    const DiagnoseDataModelPtr row = tempModel;
    afterPress(adapter, [adapter, row] {
        if (adapter)
            adapter->diagAnswerBtnAction(row);
    });
}

// Adapter ----------------------------------------------------------------------

DiagnoseTableAdapter::DiagnoseTableAdapter(QTableWidget *tableView)
    : QObject(tableView)
    , m_table(tableView)
{
    // The column has to exist before the resize mode of section 0 can be set. The row height of 40
    // set below matches the height reloadData gives the cells.
    m_table->setColumnCount(1);
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(40);
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_table->setShowGrid(false);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setStyleSheet(QStringLiteral("QTableWidget { background: #F7F7F7; border: none; }"
                                          "QTableWidget::item:selected { background: #EDEDED; }"));
}

void DiagnoseTableAdapter::setModels(const QList<DiagnoseModelPtr> &models)
{
    tempItems = models;
    dataItems = DiagnoseRows::collapsed(tempItems);
    reloadData();
}

// The press is stored on the course, so it lasts through later rebuilds. Passing nullptr names no
// pressed chapter to the rebuild.
void DiagnoseTableAdapter::diagnoseLeftBtnAction(const DiagnoseDataModelPtr &row)
{
    if (!row)
        return;
    // Rows of a list handed over since belong to no course here.
    if (row->dignoseIndex >= 0 && row->dignoseIndex < tempItems.size())
        tempItems.at(row->dignoseIndex)->opened = row->dignoseOpened;
    dataItems = DiagnoseRows::rebuild(tempItems, nullptr);
    reloadData();
}

void DiagnoseTableAdapter::chapterLeftBtnAction(const DiagnoseDataModelPtr &row)
{
    if (!row)
        return;
    // Nothing is written to tempItems here: which chapter was pressed, and whether it opened, is
    // told by the row alone.
    dataItems = DiagnoseRows::rebuild(tempItems, row.get());
    reloadData();
}

void DiagnoseTableAdapter::diagAnswerBtnAction(const DiagnoseDataModelPtr &row)
{
    if (diagClosure)
        diagClosure(row);
}

QWidget *DiagnoseTableAdapter::cellAt(int row) const
{
    return m_table->cellWidget(row, 0);
}

// Expects dataItems to be up to date. No cell is reused, so pointers from cellAt() must not be
// kept across a reload.
void DiagnoseTableAdapter::reloadData()
{
    m_table->clearContents();
    m_table->setRowCount(int(dataItems.size()));
    const int width = m_table->viewport()->width();
    for (int r = 0; r < dataItems.size(); ++r) {
        const DiagnoseDataModelPtr &row = dataItems.at(r);
        QWidget *cell = nullptr;
        switch (row->diagCellKind) {
        case DigCellKinds::mainTitleCell:
        case DigCellKinds::chapterTitleCell: {
            DiagnoseCellView *v = row->diagCellKind == DigCellKinds::mainTitleCell
                ? new DiagnoseCellView()
                : new DiagChapterCellView();
            v->delegate = this;
            v->tempModel = row;
            v->resize(width, 40);
            // Called last, as it reads both the model and the width set just above. Being virtual,
            // it gives a chapter cell its own layout.
            v->updateContent();
            cell = v;
            break;
        }
        case DigCellKinds::answerCell:
        case DigCellKinds::reportCell: {
            auto *v = new DiagAnswerCellView();
            v->delegate = this;
            // Here the size comes before the model, because setTempModel lays out the button at
            // once.
            v->resize(width, 40);
            v->setTempModel(row);
            cell = v;
            break;
        }
        }
        // The cells are created without a parent; the table takes ownership of them here.
        m_table->setCellWidget(r, 0, cell);
    }
}

// Window -----------------------------------------------------------------------

DiagnoseVC::DiagnoseVC(QObject *parent)
    : QObject(parent)
{
}

DiagnoseVC::~DiagnoseVC()
{
    // The view may already be gone, destroyed with the classroom widget it was placed in. The
    // QPointer is then null and the delete does nothing.
    delete m_view.data();
}

DocView *DiagnoseVC::view()
{
    // Also true after the view was destroyed with its parent: a new one is built and viewDidLoad
    // renews the raw pointers to its children.
    if (!m_view) {
        m_view = new DocView();
        // The class's documents, raised by a student, stay beneath it.
        m_view->setProperty(ImageHelpers::kKeepAboveDocuments, true);
        m_view->resize(400, 300);
        viewDidLoad();
    }
    return m_view;
}

void DiagnoseVC::viewDidLoad()
{
    m_title = new QLabel(QStringLiteral("诊断课"), m_view);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setStyleSheet(QStringLiteral("color: white; font-size: 14px;"));
    m_refresh = makeRefreshButton(m_view);
    m_close = new QPushButton(m_view);
    m_close->setFlat(true);
    m_close->setToolTip(QStringLiteral("关闭"));
    const QIcon close = picture(QStringLiteral("close_white"));
    if (!close.isNull())
        m_close->setIcon(close);
    else
        m_close->setText(QStringLiteral("×"));
    m_close->setStyleSheet(QStringLiteral("QPushButton { border: none; color: white; }"));
    auto *table = new QTableWidget(m_view);
    // The table owns the adapter and the view owns the table, so m_adapter is valid only as long
    // as the view lives.
    m_adapter = new DiagnoseTableAdapter(table);
    QPointer<DiagnoseVC> guard(this);
    m_adapter->diagClosure = [guard](const DiagnoseDataModelPtr &row) {
        if (guard)
            guard->openRow(row);
    };
    connect(m_close, &QPushButton::clicked, this, &DiagnoseVC::closeWindow);
    connect(m_refresh, &QPushButton::clicked, this, &DiagnoseVC::refreshAction);
    // Places the children at each resize of the view. At 400 x 300 the title sits at x 150, the
    // close button at 375, and the table takes 400 x 260 below the 40-high bar. As a child of the
    // view it goes away with it.
    struct Layout : QObject
    {
        DiagnoseVC *vc;
        explicit Layout(DiagnoseVC *owner)
            : QObject(owner->m_view)
            , vc(owner)
        {
        }
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Resize) {
                const QSize s = vc->m_view->size();
                vc->m_title->setGeometry(s.width() / 2 - 50, 5, 100, 20);
                vc->m_refresh->setGeometry(5, 5, 40, 20);
                vc->m_close->setGeometry(s.width() - 25, 5, 20, 20);
                vc->m_adapter->tableView()->setGeometry(0, 40, s.width(), s.height() - 40);
            }
            // False lets the event go on to the view itself.
            return false;
        }
    };
    m_view->installEventFilter(new Layout(this));
    // view() set the size before the filter was installed, so one resize event is sent by hand to
    // place the children now.
    QResizeEvent resize(m_view->size(), m_view->size());
    QCoreApplication::sendEvent(m_view, &resize);
}

DiagnoseTableAdapter *DiagnoseVC::adapter()
{
    view();
    return m_adapter;
}

CloseButton *DiagnoseVC::refreshBtn()
{
    view();
    return m_refresh;
}

QPushButton *DiagnoseVC::closeButton()
{
    view();
    return m_close;
}

QLabel *DiagnoseVC::titleLabel()
{
    view();
    return m_title;
}

void DiagnoseVC::closeWindow()
{
    // Having no parent is what marks the window as closed; CoursewareDocuments tests for it before
    // placing or refilling. The view and its rows are kept for the next opening.
    if (m_view && m_view->parentWidget()) {
        m_view->hide();
        m_view->setParent(nullptr);
    }
}

void DiagnoseVC::refreshAction()
{
    if (delegate)
        delegate->refreshDiagnoseLessons();
}

void DiagnoseVC::openRow(const DiagnoseDataModelPtr &row)
{
    if (!row)
        return;
    const std::optional<DocuModel> document
        = DiagnoseRows::leafDocument(*row, HttpRequest::shared().diagnoseBasePicURL());
    // A row that yields no document opens nothing. Otherwise the delegate gets a shared copy of
    // its own, independent of the row.
    if (!document || !delegate)
        return;
    delegate->openDiagnoseReport(std::make_shared<DocuModel>(*document));
}
