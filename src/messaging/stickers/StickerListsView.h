#pragma once

#include "messaging/stickers/StickerItem.h"

#include <QWidget>

class QPushButton;
class StickerCollectionV;
class StickerGridViewAdapter;

class StickerListViewProtocol
{
public:
    virtual ~StickerListViewProtocol() = default;
    virtual void sendFace(const StickerItem &sticker) = 0;
};

// The chat's sticker picker: covers its owner's view, with a white card in
// the lower left holding the 24 stickers and the set's tab. A choice goes
// to the delegate and closes the picker; a click outside the card closes it.
//
// Main thread.
class StickerListsView : public QWidget
{
    Q_OBJECT
public:
    explicit StickerListsView(const QRect &frame, QWidget *parent = nullptr);
    // A picker covering owner, hidden until its first toggle.
    static StickerListsView *makeHidden(QWidget *owner, StickerListViewProtocol *delegate);

    StickerListViewProtocol *delegate = nullptr; // not owned
    const QList<StickerItem> kvxStickers;
    StickerGridViewAdapter *adapter() const { return m_adapter; }
    StickerCollectionV *kvxStickerGridV() const { return m_grid; }
    QWidget *contentBgV() const { return m_card; }
    QPushButton *indexBtn() const { return m_indexBtn; }
    // Taken off its owner's view (kept, hidden, for the next show).
    void removeFromSuperview();
    // Shown: taken away. Hidden: shown over its owner, right under the
    // input bar so the bar stays clickable.
    void toggleUnder(QWidget *inputBar);
    bool isShown() const { return !isHidden(); }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void layoutCard();

    QWidget *m_card;
    StickerCollectionV *m_grid;
    QPushButton *m_indexBtn;
    StickerGridViewAdapter *m_adapter;
};
