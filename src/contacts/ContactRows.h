#pragma once

#include <QPixmap>
#include <QStyledItemDelegate>
#include <functional>

// What the contacts' list models tell their delegates (and tests) about a row.
namespace ContactRows {
enum Role {
    // The application image the icon shows now ("onlineIcon", ...), or
    // "picture" once a web picture is painted.
    iconNameRole = Qt::UserRole + 1,
    // "" without a check box, else "unsavePwd", "savePwd" or "checkExisted".
    checkImageRole,
    recordRole, // the row's shared record
    roundIconRole, // corner radius of the icon
};

// Where the row's parts sit, in row coordinates.
struct Layout
{
    int height = 40;
    QRect icon;
    QRect title;
    QRect check; // empty without one
    int iconRadius = 0;
    QColor titleColor;
    int titleSize = 14;
};

// Paints a row (selection fill, icon, one plain line of text, check box)
// from the model's roles; the layout depends on the row's width.
class RowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using LayoutFor = std::function<Layout(int width)>;
    RowDelegate(LayoutFor layout, QObject *parent);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    Layout layoutFor(int width) const { return m_layout(width); }

private:
    LayoutFor m_layout;
};

} // namespace ContactRows
