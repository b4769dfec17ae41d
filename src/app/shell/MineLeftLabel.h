#pragma once

#include <QPushButton>

class AlimentTextF;
class QLabel;

// One row of the personal page's left menu: an icon, a line of text and an
// arrow on a white background that turns light orange while selected.
class MineLeftLabel : public QPushButton
{
    Q_OBJECT
public:
    explicit MineLeftLabel(QWidget *parent = nullptr);

    QLabel *leftLogo() const { return m_leftLogo; }
    AlimentTextF *contentL() const { return m_contentL; }
    QLabel *rightArrow() const { return m_rightArrow; }

    bool isSelected = false;
    // Applies isSelected to the background.
    void updateSelection();
    QColor backgroundColor() const { return m_background; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_leftLogo;
    AlimentTextF *m_contentL;
    QLabel *m_rightArrow;
    QColor m_background = Qt::white;
};
