#pragma once

#include "app/controls/TextLabel.h"

#include <QEvent>
#include <QList>
#include <QObject>
#include <QScrollArea>
#include <QWidget>
#include <memory>

class ClientMemberStatus;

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

protected:
    // A row moving away under the pointer takes the next click to another
    // student: while the pointer is over the rows the order waits, and
    // orderReleased() runs when it leaves.
    void holdOrderUnderPointer() { tableView->installEventFilter(this); }
    bool holdingOrder() const { return m_holdOrder; }
    virtual void orderReleased() {}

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
                fill(cell, items[i]);
                m_shown.append(cell);
                rows.append(cell);
                heights.append(height);
            }
        }
        tableView->placeRows(rows, heights);
    }

private:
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
