#pragma once

#include <QLabel>
#include <QPushButton>
#include <QWidget>

// The owner of a title bar: told of the three buttons.
class PDFHeadBarDelegate
{
public:
    virtual ~PDFHeadBarDelegate() = default;
    virtual void headBarScale(bool isScale) = 0;
    virtual void headBarClose() = 0;
    virtual void headBarReload() = 0;
};

// The black title strip of a floating content window: a centred title and,
// from the right, close, maximise/restore and reload.
//
// Main thread.
class PDFHeadBar : public QWidget
{
    Q_OBJECT
public:
    explicit PDFHeadBar(QWidget *parent = nullptr);

    bool isScale = false;
    PDFHeadBarDelegate *delegate = nullptr; // the owner window, which outlives the bar

    QLabel *titleLabel() const { return m_titleLabel; }
    QPushButton *closeBtn() const { return m_closeBtn; }
    QPushButton *scaleBtn() const { return m_scaleBtn; }
    QPushButton *reloadBtn() const { return m_reloadBtn; }
    // "scale_down_btn" while maximised, "scale_up_btn" otherwise.
    void setScaleImage(bool scaled);
    QString scaleImageName() const { return m_scaleImage; }
    // Turns of the reload button played so far.
    int reloadTurns() const { return m_reloadTurns; }

    void closeAction();
    void scaleAction();
    void reloadAction();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void layoutBar();
    QLabel *m_titleLabel;
    QPushButton *m_closeBtn;
    QPushButton *m_scaleBtn;
    QPushButton *m_reloadBtn;
    QString m_scaleImage;
    int m_reloadTurns = 0;
    double m_reloadAngle = 0;
};
