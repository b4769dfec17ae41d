#include "contacts/GroupCreation.h"

#include "api/HttpHandler.h"
#include "app/notices/DJLayerView.h"
#include "app/notices/DJTipHUD.h"
#include "core/StoredCredentials.h"
#include "platform/im/V2TIMManager.h"

#include <QPointer>
#include <QWidget>

namespace GroupCreation {

void create(const QString &name, const QList<StudentModelPtr> &members, QWidget *view,
    std::function<void(const QString &groupId)> created, std::function<void()> notMade)
{
    QStringList ids;
    for (const StudentModelPtr &m : members)
        if (m && m->id && !m->id->isEmpty())
            ids.append(*m->id);
    if (const auto own = StoredCredentials::userId())
        ids.append(*own);

    QPointer<QWidget> owner(view);
    DJLayerView::showStatus(kOnItsWay, view);
    // Told in place of the request layer's network notice for the same
    // failure, which would keep it out.
    const auto failed = [owner, notMade](const QString &text) {
        if (notMade)
            notMade();
        if (!owner)
            return;
        DJLayerView::dismissFrom(owner);
        DJTipHUD::showInstead(text, owner, 2);
    };
    const auto refused = [failed](const QString &reason) {
        failed(QStringLiteral("创建群失败，请重试:")
            + (reason.isEmpty() ? QStringLiteral("出错") : reason));
    };
    HttpRequest::shared().importMultiAccount(
        ids,
        [owner, name, created, failed, refused](const QVariant &) {
            V2TIMManager::sharedInstance().createGroup(
                QStringLiteral("Work"), QString(), name,
                [owner, created](const QString &groupId) {
                    if (owner)
                        DJLayerView::dismissFrom(owner);
                    if (created)
                        created(groupId);
                },
                [failed, refused](int code, const QString &desc) {
                    // The service may have made it: trying again could make
                    // a second group.
                    if (code == V2TIMManager::ErrNoAnswer)
                        failed(QStringLiteral("网络无应答，群聊是否已创建待确认"));
                    else
                        refused(desc);
                });
        },
        // The accounts were not taken: say so rather than end in silence.
        [refused](const QVariant &reason) { refused(reason.toString()); });
}

} // namespace GroupCreation
