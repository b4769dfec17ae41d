#pragma once

#include <QWidget>

class CloseButton;
class QLabel;

// The orange 30-point bar over the contents of a web window: a centred
// white title and a close button the window-manager frame makes redundant
// (kept hidden).
class WebTitleBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int height = 30;

    WebTitleBar(const QString &title, QWidget *parent);

    QLabel *titleLabel() const { return m_titleLabel; }
    CloseButton *closeButton() const { return m_closeButton; }

    // Across the top of its parent.
    void place();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_titleLabel;
    CloseButton *m_closeButton;
};
