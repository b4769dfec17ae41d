/*
 * Lays a transparent picker over its parent and decides when it is visible. The constructor gives
 * the adapter the stickers and a closure, so a click in the grid reaches delegate->sendFace and
 * then hides the picker. toggleUnder matches the parent's size before showing, and each resize
 * runs layoutCard, which places the card measured from the lower edge.
 */
#include "messaging/stickers/StickerListsView.h"

#include "messaging/stickers/StickerCollectionV.h"
#include "messaging/stickers/StickerGridViewAdapter.h"

#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

StickerListsView *StickerListsView::makeHidden(QWidget *owner, StickerListViewProtocol *delegate)
{
    auto *picker = new StickerListsView(owner->rect(), owner);
    picker->delegate = delegate;
    // An explicitly hidden child stays hidden when its parent is shown; without this the picker
    // would appear together with owner.
    picker->hide();
    return picker;
}

StickerListsView::StickerListsView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
    , kvxStickers(kvxStickerList())
    , m_card(new QWidget(this))
    , m_grid(new StickerCollectionV(m_card))
    , m_indexBtn(new QPushButton(QStringLiteral("卡维"), m_card))
{
    setGeometry(frame);
    m_card->setObjectName(QStringLiteral("stickerCard"));
    m_card->setAttribute(Qt::WA_StyledBackground);
    m_card->setStyleSheet(
        QStringLiteral("#stickerCard { background: white; border-radius: 4px; }"));
    m_indexBtn->setFixedSize(60, 30);
    m_indexBtn->setStyleSheet(
        QStringLiteral("QPushButton { background: white; color: rgb(248, 84, 21); font-size: 12px;"
                       " border: 1px solid rgb(248, 84, 21); border-radius: 15px; }"));
    m_adapter = new StickerGridViewAdapter(m_grid->collectV());
    m_adapter->items = kvxStickers;
    m_adapter->reloadData();
    m_adapter->myClosure = [this](const StickerItem &sticker) {
        // sendFace may lead to the picker's deletion. The guard lives on the stack and turns null
        // in that case, so no member is touched afterwards.
        QPointer<StickerListsView> self(this);
        if (delegate)
            delegate->sendFace(sticker);
        if (self)
            removeFromSuperview();
    };
    layoutCard();
}

void StickerListsView::removeFromSuperview()
{
    hide();
}

void StickerListsView::layoutCard()
{
    const int w = std::min(370, width() - 10);
    const int h = 340;
    // In an owner of 800 x 600 the card is 370 wide with its top at 600 - 200 - 340 = 60; an owner
    // 300 wide gives 290. Below a width of 10 the card gets width 0 instead of a negative one.
    m_card->setGeometry(10, height() - 200 - h, std::max(0, w), h);
    // The grid spans the card from 10 below its top to 40 above its
    // bottom; the set's tab sits 5 above the bottom.
    m_grid->setGeometry(0, 10, m_card->width(), h - 50);
    m_indexBtn->move(10, h - 5 - m_indexBtn->height());
    // The shadow is drawn on this widget outside the card, so moving the card alone would leave it
    // behind.
    update();
}

void StickerListsView::paintEvent(QPaintEvent *)
{
    // The card's soft shadow, painted here rather than as an effect so the
    // moving stickers do not redraw the whole card offscreen.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF card = m_card->geometry();
    // Four faint layers, the largest first, overlap more towards the card and so darken there. The
    // 2 points of offset push them down: the largest reaches 2 above the card and 6 below.
    for (int i = 4; i >= 1; --i) {
        p.setBrush(QColor(0, 0, 0, 10));
        p.drawRoundedRect(card.adjusted(-i, -i + 2, i, i + 2), 4 + i, 4 + i);
    }
}

void StickerListsView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutCard();
}

void StickerListsView::mousePressEvent(QMouseEvent *event)
{
    if (!m_card->geometry().contains(event->position().toPoint()))
        removeFromSuperview();
    // Accepted inside and outside the card alike, so a press that arrives here does not go on to
    // the owner.
    event->accept();
}

void StickerListsView::toggleUnder(QWidget *inputBar)
{
    if (isShown()) {
        removeFromSuperview();
        return;
    }
    // The owner may have changed size since the last show, and nothing in this class follows it.
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    show();
    // stackUnder works between siblings only, so inputBar must have the same parent as the picker.
    if (inputBar)
        stackUnder(inputBar);
}
