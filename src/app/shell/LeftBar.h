#pragma once

#include "app/controls/MenuCloseButton.h"
#include <QList>
#include <QWidget>

class CloseButton;
class MenuCloseButton;
class QAction;
class QMenu;
class QVBoxLayout;
class TabItemView;

// What the left bar asks of the main tab view.
class LeftBarProtocol
{
public:
    virtual ~LeftBarProtocol() = default;
    virtual void headIconClicked() = 0;
    // The quit item was chosen (no classroom open): ask to log out.
    virtual void requestLogout() = 0;
};

// The dark vertical strip, 70 points wide, on the left of the tab content:
// the avatar, the page entries, the temporary-classroom entry, the
// device-check button and the system-settings button with its menu.
class LeftBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int menuSystemSettings = 1000;
    static constexpr int menuQuit = 1001;

    explicit LeftBar(QWidget *parent = nullptr);

    TabItemView *headIcon = nullptr;
    LeftBarProtocol *delegate = nullptr;
    // Every entry in the order added: the avatar, the pages, the temporary classroom.
    QList<TabItemView *> items;

    // Appends a page entry to the main group (the caller appends it to items).
    void addMainItem(TabItemView *item);
    void placeHeadItem(TabItemView *item);
    void addBottomItem(TabItemView *item);

    void headIconAction();
    void deviceBtnAction();
    void systemBtnMenuActions(QAction *item);

    QWidget *mainStackView() const { return m_mainStack; }
    QWidget *bottomStackV() const { return m_bottomStack; }
    QWidget *headItemStackV() const { return m_headStack; }
    MenuCloseButton *systemSettingBtn() const { return m_systemSettingBtn; }
    CloseButton *deviceSettingBtn() const { return m_deviceSettingBtn; }
    QMenu *leftMenu();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void placeParts();

    QWidget *m_headStack;
    QWidget *m_bottomStack;
    QWidget *m_mainStack;
    QVBoxLayout *m_headLayout;
    QVBoxLayout *m_bottomLayout;
    QVBoxLayout *m_mainLayout;
    CloseButton *m_deviceSettingBtn;
    MenuCloseButton *m_systemSettingBtn;
    QMenu *m_leftMenu = nullptr;
};
