#pragma once

#include "app/controls/TextLabel.h"

#include <QLabel>
#include <QWidget>

// The cup badge in a student's tile: the cup, then the count, drawn in the
// badge's bottom right corner and growing to the left with the count.
//
// Main thread.
class MedalView : public QWidget
{
    Q_OBJECT
public:
    explicit MedalView(QWidget *parent = nullptr);
    QLabel *cupImgView;
    AlimentTextF *numberLabel;
    // The count's text, for the tile and its tests.
    QString text() const { return numberLabel->text(); }
    void setNumber(quint32 count);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutSubviews();
};
