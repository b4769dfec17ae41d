/*
 * Sets a QListView up as a wrapping icon grid and stretches it over the whole widget; the model
 * and the delegate are attached from outside through collectV().
 */
#include "messaging/stickers/StickerCollectionV.h"

#include <QListView>

StickerCollectionV::StickerCollectionV(QWidget *parent)
    : QWidget(parent)
    , m_collectV(new QListView(this))
{
    m_collectV->setViewMode(QListView::IconMode);
    m_collectV->setFlow(QListView::LeftToRight);
    m_collectV->setWrapping(true);
    // Wraps the items again whenever the width changes; a view 370 wide has room for five cells of
    // 70.
    m_collectV->setResizeMode(QListView::Adjust);
    // Icon mode lets the user drag items about by default; this pins them to the grid.
    m_collectV->setMovement(QListView::Static);
    m_collectV->setUniformItemSizes(true);
    // Items 60 x 70, 10 apart in a row and 5 between rows.
    m_collectV->setGridSize(QSize(70, 75));
    m_collectV->setSelectionMode(QAbstractItemView::SingleSelection);
    m_collectV->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_collectV->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_collectV->setFrameShape(QFrame::NoFrame);
    m_collectV->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
}

void StickerCollectionV::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_collectV->setGeometry(rect());
}
