#pragma once

#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QVariantList>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

// A button that also moves its window when dragged; a click still clicks.
class DragableButton : public QPushButton
{
    Q_OBJECT
public:
    explicit DragableButton(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QPoint m_pressPos;
    bool m_pressed = false;
};

// An image view that moves its window when dragged.
class MovableImageView : public QLabel
{
    Q_OBJECT
public:
    explicit MovableImageView(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

// Views with the origin at the top left: Qt's own coordinates, kept as the
// names the canvases and answer sheets use.
class FlipImageView : public QLabel
{
    Q_OBJECT
public:
    explicit FlipImageView(QWidget *parent = nullptr);
    bool isFlipped() const { return true; }
};

class ScrollBaseV : public QWidget
{
    Q_OBJECT
public:
    explicit ScrollBaseV(QWidget *parent = nullptr);
    bool isFlipped() const { return true; }
};

// A node of a tree.
struct TreeNode
{
    std::optional<QString> id;
    std::optional<QString> levelNo;
    std::optional<QString> name;
    std::optional<QString> parentId;
    std::optional<std::vector<std::shared_ptr<TreeNode>>> childNodes
        = std::vector<std::shared_ptr<TreeNode>> {};
};

// A flat item of a tree list.
struct BasicItem
{
    BasicItem(std::optional<QString> id, std::optional<QString> levelNo,
        std::optional<QString> name, std::optional<QString> parentId)
        : id(std::move(id))
        , levelNo(std::move(levelNo))
        , name(std::move(name))
        , parentId(std::move(parentId))
    {
    }
    std::optional<QString> id;
    std::optional<QString> levelNo;
    std::optional<QString> name;
    std::optional<QString> parentId;
};

// The data of a multi-level list.
struct MultiLevelDataHandler
{
    QVariantList levelKeysArr;
    QVariantList reDataSource;
    QVariantList modelArray;
    QVariantList showData; // the organisation tree's nodes
};
