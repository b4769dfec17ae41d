/*
 * Stacks row widgets in a vertically scrolling list, styles a row that shows a name, and merges an
 * existing order of members with a new list. placeRows remembers its rows and heights so that a
 * resize can lay them out again at the new width. keepingPlaces touches no widgets; it only works
 * out an order.
 */
#include "panels/PanelRowList.h"

#include "media/model/ClientMemberStatus.h"

#include <QScrollBar>
#include <algorithm>

PanelRowList::PanelRowList(const QColor &background, QWidget *parent)
    : QScrollArea(parent)
    , m_content(new QWidget)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // placeRows sizes the content itself, so the scroll area must not stretch it.
    setWidgetResizable(false);
    setWidget(m_content);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Base, background);
    setPalette(palette);
    viewport()->setAutoFillBackground(true);
    m_content->setPalette(palette);
    m_content->setAutoFillBackground(true);
}

void PanelRowList::placeRows(const QList<QWidget *> &rows, const QList<int> &heights)
{
    m_rows = rows;
    m_heights = heights;
    const int w = viewport()->width();
    int y = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        rows[i]->setParent(m_content);
        // Heights of 40, 40 and 30 put the rows at 0, 40 and 80 and make the content 110 high. A
        // row without a height entry gets 0.
        rows[i]->setGeometry(0, y, w, heights.value(i));
        rows[i]->show();
        y += heights.value(i);
    }
    m_content->resize(w, y);
}

void PanelRowList::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // The rows are kept as plain pointers, so a row must not be deleted while it is still in the
    // last list placed.
    placeRows(m_rows, m_heights);
}

MemberNameCell::MemberNameCell(const QColor &textColor, int pixelSize, QWidget *parent)
    : QWidget(parent)
    , nameLabel(new AlimentTextF(this))
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0x30, 0x31, 0x32));
    setPalette(palette);
    nameLabel->setHorizontalAlignment(Qt::AlignHCenter);
    nameLabel->setTextFormat(Qt::PlainText);
    nameLabel->setTextColor(textColor);
    QFont f = nameLabel->font();
    f.setPixelSize(pixelSize);
    nameLabel->setFont(f);
}

void MemberNameCell::resizeEvent(QResizeEvent *)
{
    nameLabel->setGeometry(rect());
}

QList<std::shared_ptr<ClientMemberStatus>> keepingPlaces(
    const QList<std::shared_ptr<ClientMemberStatus>> &shown,
    const QList<std::shared_ptr<ClientMemberStatus>> &now)
{
    QList<std::shared_ptr<ClientMemberStatus>> kept;
    for (const auto &item : shown) {
        const auto it = std::find_if(now.begin(), now.end(), [&](const auto &s) {
            // A record replaced by a new object still matches through its uid; records without one
            // match only as the same object.
            return s == item || (s->uid && item->uid && *s->uid == *item->uid);
        });
        if (it != now.end())
            kept.append(*it);
    }
    // Shown A, B, C and now C, D, A give A, C, D: B is dropped and D goes last. Comparing pointers
    // is enough here because kept holds the records of now.
    for (const auto &s : now)
        if (!kept.contains(s))
            kept.append(s);
    return kept;
}
