#pragma once

#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <functional>

// The device check's step menu: four items, "系统检测" (tag 3) at the top
// down to "麦克风检测" (tag 0); the selected item is marked.
class SettingLeftView : public QWidget
{
    Q_OBJECT
public:
    explicit SettingLeftView(QWidget *parent = nullptr);

    QPointer<QPushButton> selectBtn;
    std::function<void(int tag)> clickedAtIndex;

    // Marks the item of a tag without telling clickedAtIndex; a tag without
    // an item changes nothing.
    void selectItem(int tag);
    QPushButton *item(int tag) const;
    int selectedTag() const;

private:
    void setupItems();
    void leftBtnAction(QPushButton *item);
    void mark(QPushButton *item);
};
