#pragma once

#include "app/shell/BaseVC.h"

class CloseButton;
class TextLabel;

// The base of every page of the main tab view: a view of the main content
// size (1022 x 670), a centred grey title line for pages that want one, and
// hidden close and minimise buttons in the upper right corner.
class BaseSubTabVC : public BaseVC
{
    Q_OBJECT
public:
    explicit BaseSubTabVC(QWidget *parent = nullptr);

    static constexpr int mainContentWidth = 1022;
    static constexpr int mainContentHeight = 670;

    CloseButton *closeButton();
    CloseButton *minButton();
    // Created, and added to the page, on first use.
    TextLabel *titleLabel();
    bool hasTitleLabel() const { return m_titleLabel != nullptr; }

    // Quits unless a classroom is open ("请先退出课堂" then).
    void closeWindow();
    // Minimises the main window.
    void minAction();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeParts();

    CloseButton *m_closeButton = nullptr;
    CloseButton *m_minButton = nullptr;
    TextLabel *m_titleLabel = nullptr;
};

// The controller of the left bar's avatar entry; never shown.
class PersonVC : public BaseSubTabVC
{
    Q_OBJECT
public:
    explicit PersonVC(QWidget *parent = nullptr);
};

// A page whose subsystem has not been built yet: says what it will hold.
class PlaceholderPageVC : public BaseSubTabVC
{
    Q_OBJECT
public:
    PlaceholderPageVC(const QString &description, QWidget *parent = nullptr);
    static PlaceholderPageVC *forIdentifier(const QString &identifier);
    QString description() const;
    TextLabel *descriptionLabel() const { return m_description; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeDescription();

    TextLabel *m_description;
};
