#pragma once

#include "app/controls/TextLabel.h"
#include "media/model/ClientMemberStatus.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QList>
#include <QObject>
#include <QScrollArea>
#include <QWidget>
#include <memory>

// The students of `now` in the order `shown` lists them, those not shown
// last: a list holding its rows in place.
QList<std::shared_ptr<ClientMemberStatus>> keepingPlaces(
    const QList<std::shared_ptr<ClientMemberStatus>> &shown,
    const QList<std::shared_ptr<ClientMemberStatus>> &now);

// The scrolling one-column list of the classroom panels: rows are widgets
// of one fixed height, stacked in the content, full width. The lists are a
// handful of students, so each row is a real widget that its list reuses by
// position.
//
// Main thread.
class PanelRowList : public QScrollArea
{
    Q_OBJECT
public:
    explicit PanelRowList(const QColor &background, QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    // Places rows[i] at i × height (heights may differ per row) and sizes
    // the content to them.
    void placeRows(const QList<QWidget *> &rows, const QList<int> &heights);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_content;
    QList<QWidget *> m_rows;
    QList<int> m_heights;
};

// What every panel list's adapter has: the members' records and the rows
// showing them, reused by position (Cell: a row widget made in the list's
// content).
//
// Main thread.
template<class Cell> class PanelRowAdapter : public QObject
{
public:
    explicit PanelRowAdapter(PanelRowList *table)
        : QObject(table)
        , tableView(table)
    {
    }

    QList<std::shared_ptr<ClientMemberStatus>> items;
    PanelRowList *tableView;
    // The rows as shown, in order.
    QList<Cell *> cells() const { return m_shown; }

    // How long a row must have shown its student for a press on it to be
    // meant for that student (tests set it).
    static inline int seenMs = 600;
    // The student a press on the row showing `shown` is meant for: the one
    // the row showed before, when a reorder put `shown` there just now
    // (the teacher aimed before the rows moved), and that student is still
    // listed; `shown` otherwise.
    std::shared_ptr<ClientMemberStatus> seenFor(
        const std::shared_ptr<ClientMemberStatus> &shown) const
    {
        const qsizetype row = m_rowItems.indexOf(shown);
        if (row < 0)
            return shown;
        const Placed &placed = m_placed[row];
        if (!placed.since.isValid() || placed.since.elapsed() >= seenMs || !placed.before)
            return shown;
        // That student's record as it is now.
        for (const auto &item : items)
            if (sameMember(item, placed.before))
                return item;
        return shown;
    }

protected:
    // A row moving away under the pointer takes the next click to another
    // student: while the pointer is over the rows the order waits, and
    // orderReleased() runs when it leaves.
    void holdOrderUnderPointer() { tableView->installEventFilter(this); }
    bool holdingOrder() const { return m_holdOrder; }
    virtual void orderReleased() { }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == tableView) {
            if (event->type() == QEvent::Enter) {
                m_holdOrder = true;
            } else if (m_holdOrder
                && (event->type() == QEvent::Leave || event->type() == QEvent::Hide)) {
                m_holdOrder = false;
                orderReleased();
            }
        }
        return false;
    }

    // Hides the rows shown, then shows one row per item, `height` high,
    // filled by fill(cell, item). Without items `empty`, when given, is the
    // only row (`emptyHeight` high); with items it hides.
    template<class Fill>
    void placeItems(int height, Fill fill, QWidget *empty = nullptr, int emptyHeight = 0)
    {
        for (Cell *cell : std::as_const(m_pool))
            cell->hide();
        m_shown.clear();
        QList<QWidget *> rows;
        QList<int> heights;
        if (items.isEmpty() && empty) {
            rows.append(empty);
            heights.append(emptyHeight);
        } else {
            if (empty)
                empty->hide();
            for (qsizetype i = 0; i < items.size(); ++i) {
                if (i >= m_pool.size())
                    m_pool.append(new Cell(tableView->content()));
                Cell *cell = m_pool[i];
                notePlaced(i, items[i]);
                fill(cell, items[i]);
                m_shown.append(cell);
                rows.append(cell);
                heights.append(height);
            }
        }
        m_rowItems.resize(m_shown.size());
        m_placed.resize(m_shown.size());
        tableView->placeRows(rows, heights);
    }

private:
    static bool sameMember(
        const std::shared_ptr<ClientMemberStatus> &a, const std::shared_ptr<ClientMemberStatus> &b)
    {
        return a == b || (a && b && a->uid && a->uid == b->uid);
    }
    struct Placed
    {
        std::shared_ptr<ClientMemberStatus> before;
        QElapsedTimer since; // from when the row took its student
    };
    void notePlaced(qsizetype row, const std::shared_ptr<ClientMemberStatus> &item)
    {
        if (row >= m_rowItems.size()) {
            m_rowItems.resize(row + 1);
            m_placed.resize(row + 1);
        }
        if (sameMember(m_rowItems[row], item)) {
            m_rowItems[row] = item;
            return;
        }
        m_placed[row].before = m_rowItems[row];
        m_placed[row].since.start();
        m_rowItems[row] = item;
    }

    QList<std::shared_ptr<ClientMemberStatus>> m_rowItems; // what each row shows
    QList<Placed> m_placed;
    QList<Cell *> m_pool;
    QList<Cell *> m_shown;
    bool m_holdOrder = false;
};

// A row with one member's name centred on the panels' dark grey.
class MemberNameCell : public QWidget
{
    Q_OBJECT
public:
    MemberNameCell(const QColor &textColor, int pixelSize, QWidget *parent);
    std::shared_ptr<ClientMemberStatus> viewModel;
    AlimentTextF *nameLabel;

protected:
    void resizeEvent(QResizeEvent *event) override;
};
