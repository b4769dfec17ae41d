#pragma once

#include "app/controls/TextLabel.h"
#include "panels/StudyHubAlertDelegate.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

class CloseButton;
class LianmaiTableAdapter;
class PanelRowList;

// The lianmai dialog's card; the teacher can drag it.
class StudyAlertBgView : public QWidget
{
    Q_OBJECT
public:
    explicit StudyAlertBgView(QWidget *parent = nullptr);
    bool isMoveable = false;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QPointF m_last;
};

// The lianmai dialog over the whole classroom: the panel of the students on
// the stage with their lianmai buttons (sendMultiLianmai), or a student's
// request with "确定" and "取消" (receiveApplyLianmai). It reports to its
// delegate and sends nothing; it is hidden to close and shown again to be
// reused.
//
// Main thread.
class StudyHubAlertView : public QWidget
{
    Q_OBJECT
public:
    StudyHubAlertView(const QRect &frame, QWidget *parent = nullptr);

    std::optional<QList<ProtoMsg::MicConnection>> toDealMsgs;
    StudyHubAlertDelegate *delegate = nullptr;
    StudyAlertAction lianmaiAction = StudyAlertAction::sendMultiLianmai;
    StudyAlertBgView *bgView;
    QLabel *headerImageView;
    AlimentTextF *stateTextField;
    AlimentTextF *detailTextField;
    QPushButton *sureBtn;
    QPushButton *cancelBtn;
    CloseButton *closeBtn;
    PanelRowList *tableView;
    LianmaiTableAdapter *adapter = nullptr;

    void update(StudyAlertAction action);
    void sureOrCancelAction(QPushButton *button);
    void closeAlert();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setupUI();
    void centreCard(int height);
    // The panel's card for this many students.
    int panelHeight(int students) const;
    static constexpr int kTableTop = 44 + 80 + 30; // under the header
    static constexpr int kBelowTable = 54; // the "取消" button's strip
    void layoutCard();
    int m_cancelOffset = -61;
};
