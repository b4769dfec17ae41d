#pragma once

#include <QWidget>

class QListView;

// The scrolling sticker grid: 60 x 70 items, 10 points apart in a row and 5
// between rows, as many to a row as fit, scrolling down; no scroll bar.
//
// Main thread.
class StickerCollectionV : public QWidget
{
    Q_OBJECT
public:
    explicit StickerCollectionV(QWidget *parent = nullptr);
    QListView *collectV() const { return m_collectV; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QListView *m_collectV;
};
