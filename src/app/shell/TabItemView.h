#pragma once

#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <optional>

// The kinds of left-bar entry.
enum class BarItemIndex {
    schedule = 0,
    student = 1,
    personalInfo = 2,
    deviceCheck = 3,
    tempClass = 4,
    cloudDisk = 5,
    messages = 6,
    studyHud = 7,
    monitor = 8,
};
std::optional<BarItemIndex> barItemIndexFromRaw(qint64 raw);

// One entry of the main window's left bar: a 70 x 60 cell with a 30 x 30
// icon over a one-line title, darker when selected, and a small red badge at
// its upper right corner for the unread count.
//
// The badge reaches 5 points above the cell, so it lives in the cell's
// parent and follows the cell.
class TabItemView : public QWidget
{
    Q_OBJECT
public:
    explicit TabItemView(QWidget *parent = nullptr);
    ~TabItemView() override;

    // Runs on a click (the control's target and action).
    std::function<void(TabItemView &)> action;

    QString controllerIdentifier;
    std::optional<qint64> index;
    std::optional<BarItemIndex> barIndex;

    std::optional<QString> title() const { return m_title; }
    void setTitle(const std::optional<QString> &title);
    QIcon image() const { return m_image; }
    void setImage(const QIcon &image);
    QIcon alternateImage() const { return m_alternateImage; }
    void setAlternateImage(const QIcon &image);

    qint64 state = 0;
    void updateState();
    void setUnreadCount(qint32 count);

    QLabel *imageView() const { return m_imageView; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QPushButton *unreadL() const { return m_unreadL; }
    bool isBadgeShown() const { return !m_badgeHidden; }
    QIcon shownIcon() const { return m_shownIcon; }

    // The icon drawn inside a circle (the avatar), clipped as it is painted.
    void setIconRound(bool round);
    bool isIconRound() const { return m_iconRound; }

    QSize sizeHint() const override { return {70, 60}; }
    QSize minimumSizeHint() const override { return {70, 60}; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showIcon(const QIcon &icon);
    void placeBadge();

    std::optional<QString> m_title;
    QIcon m_image;
    QIcon m_alternateImage;
    QIcon m_shownIcon;
    QColor m_background;
    QLabel *m_imageView;
    QLabel *m_titleLabel;
    QPointer<QPushButton> m_unreadL;
    bool m_badgeHidden = true;
    bool m_iconRound = false;
};
