#pragma once

#include "media/model/ClientMemberStatus.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <optional>

// A hover-bar action; the raw value is the button's tag.
enum class ExtraViewActionType {
    allBackOrigin = 2000,
    sendCup = 2001,
    muteMic = 2002,
    action = 2003,
    stage = 2004,
    lianmai = 2005,
};

// The classroom controller: it builds and sends what a hover bar asks for.
class ExtraFuncViewDelegate
{
public:
    virtual ~ExtraFuncViewDelegate() = default;
    // on: the property's new value (for a cup: give, or take one back);
    // forAll: the teacher's own tile asks it of every student.
    virtual void handleCameraExtraAction(
        ExtraViewActionType type, bool on, const QString &uid, bool forAll)
        = 0;
};

// A hover-bar button: its picture and tip tell whether the property it
// toggles is on for the member.
class ExtraOperationBtn : public QPushButton
{
    Q_OBJECT
public:
    explicit ExtraOperationBtn(QWidget *parent = nullptr);
    ~ExtraOperationBtn() override;

    bool status = false;
    ExtraViewActionType type = ExtraViewActionType::action;
    bool isAnchor = false;
    QString normalImage;

    void setStatus(bool on);
    void refreshStatus();
    void setImageName(const QString &name);
    QString imageName() const { return m_imageName; }
    QString tipText() const;
    void setTipText(const QString &text);
    QLabel *customTipLayer();

    std::function<void()> onRightMouseDown;

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void hideEvent(QHideEvent *) override;
    void mousePressEvent(QMouseEvent *) override;

private:
    QString m_imageName;
    QPointer<QLabel> m_tip;
    QString m_tipText;
    bool m_hover = false;
};

// The strip of buttons over a tile while the mouse is on it. On a student's
// tile the buttons act on that student; on the teacher's own tile on every
// student, with a reset that sends all tiles back into the dock.
//
// Main thread.
class ExtraFuncView : public QWidget
{
    Q_OBJECT
public:
    explicit ExtraFuncView(QWidget *parent = nullptr);

    bool isAnchor = false;
    std::optional<QString> uid;
    std::function<void()> extraExitCallBack;
    bool isInArea = false;
    ExtraFuncViewDelegate *delegate = nullptr;
    std::optional<ProtoMsg::MemberProps> memPros;
    bool isStudyHubRoom = false; // the toggles are inert in a study-hub room

    ExtraOperationBtn *backToDockBtn = nullptr;
    ExtraOperationBtn *cupButton = nullptr;
    ExtraOperationBtn *speakableBtn = nullptr;
    ExtraOperationBtn *actionBtn = nullptr;
    ExtraOperationBtn *stageBtn = nullptr;

    void setUpSubviews();
    void updateButtonStates();
    void handleButton(ExtraOperationBtn *sender);
    void rewardButtonRightMouseAction();
    // The buttons in their order on the bar.
    QList<ExtraOperationBtn *> buttons() const { return m_buttons; }

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;

private:
    ExtraOperationBtn *makeButton(ExtraViewActionType type, const QString &image);
    void layoutButtons();

    QList<ExtraOperationBtn *> m_buttons;
};
