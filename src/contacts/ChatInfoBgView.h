#pragma once

#include <QWidget>

// The white shadowed card of the chat's side panels; it swallows the clicks
// that land on it, so only a click beside it closes the panel behind.
class ChatInfoBgView : public QWidget
{
    Q_OBJECT
public:
    explicit ChatInfoBgView(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
