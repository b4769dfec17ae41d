#pragma once

#include "app/controls/CloseButton.h"

#include <QPointer>
#include <QWidget>

class CloudTopViewDelegate
{
public:
    virtual ~CloudTopViewDelegate() = default;
    // The tag of the chosen tab: 100 plus its index.
    virtual void didChooseTab(int tag) = 0;
};

// One tab of a CloudTopTabView; its state (1 selected) sets its look.
class CloudTopBtn : public QPushButton
{
    Q_OBJECT
public:
    explicit CloudTopBtn(QWidget *parent = nullptr);
    QColor selectBtnBgColor;
    QColor selectTextColor = Qt::white;
    QColor unSelectTextColor = Qt::black;
    int state() const { return m_state; }
    void setState(int state);
    int tag = 0;
    double cornerRadius = 0;
    bool roundBottomCornersOnly = false;
    QColor backgroundColor() const { return m_background; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_state = 0;
    QColor m_background = Qt::transparent;
};

// A segmented bar of equally wide text tabs; the selected one is filled with
// the accent colour.
class CloudTopTabView : public QWidget
{
    Q_OBJECT
public:
    explicit CloudTopTabView(QWidget *parent = nullptr);

    QFont btnFont;
    QPointer<QObject> delegate; // a CloudTopViewDelegate; weak
    QColor defaultBgColor {241, 241, 241};
    QColor selectBtnBgColor;
    QColor selectTextColor = Qt::white;
    QColor unSelectTextColor = Qt::black;
    bool isFullCorner = true;
    bool isNorCorner = false;
    CloudTopBtn *selectBtn = nullptr;

    // Builds the tabs from the bar's current size.
    void setItems(const QStringList &titles);
    void chooseItem(CloudTopBtn *sender);
    double cornerRadius() const { return m_cornerRadius; }
    QList<CloudTopBtn *> tabs() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_cornerRadius = 0;
};

class VerticalSwitchTableDelegate
{
public:
    virtual ~VerticalSwitchTableDelegate() = default;
    // True for "通道T", false for "通道S".
    virtual void didChooseChannel(bool trtc) = 0;
    virtual void didClickBackground() = 0;
};

// The card behind pop-up lists: a white rounded container with a soft shadow.
class BaseListView : public QWidget
{
    Q_OBJECT
public:
    explicit BaseListView(QWidget *parent = nullptr);
    double cornerRadius = 25;
    QColor fillColor {0, 0, 0, 38};
    QWidget *containerView() const { return m_containerView; }
    void setupContainerView();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_containerView;
};

// Two stacked buttons, "通道T" above "通道S", choosing a lesson's media channel.
class VerticalSwitchTable : public QWidget
{
    Q_OBJECT
public:
    explicit VerticalSwitchTable(QWidget *parent = nullptr);

    BaseListView *bgView() const { return m_bgView; }
    bool tRTC = true; // the owner's bookkeeping; the switch never reads it
    QPointer<QObject> delegate; // a VerticalSwitchTableDelegate; weak
    CloseButton *topButton() const { return m_topButton; }
    CloseButton *bottomButton() const { return m_bottomButton; }

    void switchTableAction(CloseButton *sender);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    CloseButton *makeButton(const QString &title, int tag);
    BaseListView *m_bgView;
    CloseButton *m_topButton;
    CloseButton *m_bottomButton;
};
