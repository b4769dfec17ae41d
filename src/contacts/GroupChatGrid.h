#pragma once

#include "app/controls/BaseView.h"
#include "core/GroupMemeberModel.h"

#include <QAbstractListModel>
#include <QPointer>
#include <functional>

class ContactListView;

// The member grid of the group panel: 50 × 60 tiles, 12 apart, 10 between
// rows (five a row at 332 points), scrolling without a visible scroller.
class GroupInfoCollectionV : public BaseView
{
    Q_OBJECT
public:
    explicit GroupInfoCollectionV(QWidget *parent = nullptr);
    ContactListView *collectV() const { return m_collectV; }

protected:
    void setupUI() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    ContactListView *m_collectV = nullptr;
};

// The tiles of the member grid: avatar, name (nick name, else user id, else
// "未知"), the "群主" tag on the owner's tile and an "x" that hands the
// member's user id to `adapterDeleteCloure`. Avatars are painted from the
// shared picture cache, so a tile never shows another member's picture.
//
// Main thread.
class GroupChatGridAdapter : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit GroupChatGridAdapter(ContactListView *collectionV);

    std::function<void(const QString &userID)> adapterDeleteCloure;
    QList<GroupMemeberModel> items;

    // The owner first, the others in the service's order; then redraws.
    void reloadItems();
    // The "x" of a tile.
    void deleteMember(int row);

    static QString nameFor(const GroupMemeberModel &member);
    // "picture" once the member's avatar is loaded, else "avatarDefault".
    static QString avatarNameFor(const GroupMemeberModel &member);
    static QRect deleteButtonRect();
    static constexpr QSize kTile {50, 60};

    enum Role { ownerRole = Qt::UserRole + 20, avatarNameRole };
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    void pictureSettled(const QString &address);
    QPointer<ContactListView> m_collectionV;
};
