/*
 * Draws a drop-down selector and runs its list, a sibling widget in the selector's parent rather
 * than a window of its own. setItems fills the list and takes the first item; a click on an item
 * goes through itemChoose, which stores the choice, tells the delegate and hides the list. The
 * open flag and the list's hidden state can differ, so toggleList looks at both. An event filter
 * on the application, installed when the list opens, catches Escape.
 */
#include "app/controls/SelectItemBtn.h"

#include "app/helpers/ColorHelper.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
const QString kNoChoice = QStringLiteral("请选择");

QColor hex(const char *text)
{
    return ColorHelper::fromHexStringWithHex(QString::fromLatin1(text));
}

} // namespace

std::optional<SelectLocation> selectLocationFromRaw(qint64 raw)
{
    // The cast below accepts numbers that match no enumerator, so 5 or -1 must be turned away
    // here. The upper bound has to follow the enum.
    if (raw < 0 || raw > 4)
        return std::nullopt;
    return static_cast<SelectLocation>(raw);
}

SelectTableView::SelectTableView(QWidget *parent)
    : QWidget(parent)
{
}

void SelectTableView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), hex("#24282C"));
}

ChooseItemBtn::ChooseItemBtn(QWidget *parent)
    : CloseButton(parent)
{
    enterTitleColor = hex("#C0C2CC");
    exitTitleColor = hex("#C0C2CC");
    enterColor = hex("#37CC93");
}

SelectItemBtn::SelectItemBtn(QWidget *parent)
    : QPushButton(parent)
    , chooseColor(hex("#C0C2CC"))
    , m_rightImg(new QLabel(this))
{
    setFlat(true);
    setText(kNoChoice);
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);
    setTitleColor(this, hex("#C0C2CC"));
    m_rightImg->setPixmap(QPixmap(QStringLiteral(":/images/down_arrow_highlight.png")));
    m_rightImg->setScaledContents(true);
    m_rightImg->setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(100, 20);
}

void SelectTableView::setVisible(bool visible)
{
    // Outside a window the list would open as an empty window of its own.
    if (visible && !parentWidget())
        return;
    QWidget::setVisible(visible);
}

SelectTableView *SelectItemBtn::selectTable()
{
    if (!m_selectTable) {
        m_selectTable = new SelectTableView;
        adoptTable();
    }
    return m_selectTable;
}

// Does its work once, when both the list and a parent exist. selectTable tries it on creation and
// setItems tries again, for a button that got its parent later.
void SelectItemBtn::adoptTable()
{
    if (!m_selectTable || m_selectTable->parentWidget() || !parentWidget())
        return;
    m_selectTable->setParent(parentWidget());
    // An explicit hide keeps Qt from showing the list along with the parent.
    m_selectTable->hide();
    parentWidget()->installEventFilter(this);
    placeTable();
}

// Direct children come in the order they were made, which placeTable uses as the row order.
QList<ChooseItemBtn *> SelectItemBtn::itemButtons() const
{
    return m_selectTable ? m_selectTable->findChildren<ChooseItemBtn *>(Qt::FindDirectChildrenOnly)
                         : QList<ChooseItemBtn *> {};
}

// An empty list changes nothing and keeps the old choices; clearItems is the way to empty the
// drop-down. The first item becomes the choice without a call to the delegate.
void SelectItemBtn::setItems(const QList<SelectItemModel> &items)
{
    if (items.isEmpty())
        return;
    SelectTableView *table = selectTable();
    adoptTable();
    allItems = items;
    setText(items.first().title);
    id = items.first().id;
    segmentCourseId = items.first().segmentCourseId;
    setTitleColor(this, hex("#C0C2CC"));

    // Deleted at once, not later: placeTable below counts the list's children, and old buttons
    // would still get rows.
    qDeleteAll(itemButtons());
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new ChooseItemBtn(table);
        button->setText(items[i].title);
        button->btnID = items[i].id;
        button->segmentCourseId = items[i].segmentCourseId;
        button->setFont(font());
        setTitleColor(button, hex("#C0C2CC"));
        connect(button, &QPushButton::clicked, this, [this, button] { itemChoose(button); });
        // Made while the list was open, the item would stay hidden when the
        // list opens again.
        button->show();
    }
    placeTable();
    table->hide();
    setTitleColor(this, hex("#C0C2CC"));
}

void SelectItemBtn::clearItems()
{
    allItems.clear();
    id.clear();
    segmentCourseId.clear();
    setText(kNoChoice);
    qDeleteAll(itemButtons());
    if (m_selectTable)
        m_selectTable->hide();
    placeTable();
}

// The list shares the button's parent, so both use the same coordinates. A 100 by 20 button at
// (10, 20) with three items gives a list at (10, 40), 100 by 60, with rows at 0, 20 and 40 inside
// it.
void SelectItemBtn::placeTable()
{
    if (!m_selectTable || !m_selectTable->parentWidget())
        return;
    // Right under the button, as wide, one button height per item.
    const QList<ChooseItemBtn *> buttons = itemButtons();
    m_selectTable->setGeometry(x(), y() + height(), width(), height() * int(buttons.size()));
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setGeometry(0, i * height(), width(), height());
    m_selectTable->raise();
}

void SelectItemBtn::itemChoose(ChooseItemBtn *item)
{
    if (!item)
        return;
    setText(item->text());
    id = item->btnID;
    segmentCourseId = item->segmentCourseId;
    setTitleColor(this, chooseColor);
    // The new title and id are already stored, so a receiver that reads this button sees the new
    // choice. A destroyed delegate leaves the QPointer null, the cast yields null and the call is
    // skipped.
    if (auto *receiver = dynamic_cast<SelectItemBackDelegate *>(delegate.data()))
        receiver->didSelectItem(item->text(), location, item->btnID);
    selectTable()->hide();
    open = false;
}

void SelectItemBtn::toggleList()
{
    // isHidden looks at the list's own state, so a list inside a hidden parent still counts as
    // open.
    const bool wasOpen = open && m_selectTable && !m_selectTable->isHidden();
    open = !wasOpen;
    selectTable()->setVisible(open);
    if (open) {
        selectTable()->raise();
        watchEscape();
    }
}

void SelectItemBtn::toggleListAmong(std::initializer_list<SelectItemBtn *> group)
{
    for (SelectItemBtn *other : group) {
        // This button is skipped: closing it here would make toggleList open it again instead of
        // closing it.
        if (other && other != this)
            other->closeList();
    }
    toggleList();
}

void SelectItemBtn::closeList()
{
    if (m_selectTable)
        m_selectTable->hide();
    open = false;
}

void SelectItemBtn::watchEscape()
{
    // Application-wide while the list is open: the key may go to any widget
    // of the window, and a dialog would close under the list.
    if (!m_watchingEscape) {
        qApp->installEventFilter(this);
        m_watchingEscape = true;
    }
}

bool SelectItemBtn::escapeClosesList(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return false;
    if (static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape)
        return false;
    // closeList leaves the filter installed; the first Escape that finds the list not visible
    // removes it and passes on.
    if (!m_selectTable || !m_selectTable->isVisible()) {
        qApp->removeEventFilter(this);
        m_watchingEscape = false;
        return false;
    }
    // An application filter also sees the key on its way through objects that are not widgets,
    // such as the QWindow; those are let through.
    auto *target = qobject_cast<QWidget *>(watched);
    if (!target || target->window() != window())
        return false;
    // The key itself comes after its override: the list closes then.
    if (type == QEvent::KeyPress)
        closeList();
    event->accept();
    return true;
}

bool SelectItemBtn::eventFilter(QObject *watched, QEvent *event)
{
    if (m_watchingEscape && escapeClosesList(watched, event))
        return true;
    // A child added to the parent later would lie above the list, so the list is raised again.
    if (watched == parentWidget() && event->type() == QEvent::ChildAdded && m_selectTable)
        m_selectTable->raise();
    return QPushButton::eventFilter(watched, event);
}

void SelectItemBtn::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    // Ten pixels square, five from the right edge: at 100 by 20 the arrow sits at (85, 5).
    m_rightImg->setGeometry(width() - 5 - 10, (height() - 10) / 2, 10, 10);
    placeTable();
}

void SelectItemBtn::moveEvent(QMoveEvent *event)
{
    QPushButton::moveEvent(event);
    placeTable();
}

void SelectItemBtn::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The inset is half the pen width, which keeps the whole outline inside the widget.
    path.addRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 3, 3);
    painter.fillPath(path, hex("#2F3338"));
    painter.setPen(QPen(hex("#1D2129"), 0.5));
    painter.drawPath(path);
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(rect().adjusted(4, 0, -16, 0), Qt::AlignCenter, text());
}
