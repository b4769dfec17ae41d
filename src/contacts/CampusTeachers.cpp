/*
 * Requests the teachers of an organisation and passes the parsed nodes to m_arrived. Both load and
 * the retry go through ask, which skips an organisation already fetched or still listed in
 * m_onTheirWay. Organisations are held weakly, so a pending request does not keep a replaced tree
 * alive.
 */
#include "contacts/CampusTeachers.h"

#include "api/HttpHandler.h"
#include "app/notices/DJLayerView.h"
#include "app/notices/ReadRetry.h"
#include "contacts/ContactRequests.h"

#include <algorithm>

CampusTeachers::CampusTeachers(QWidget *page, Arrived arrived)
    : QObject(page)
    , m_page(page)
    , m_arrived(std::move(arrived))
    , m_retry(new ReadRetry(page, [this] {
        HttpRequest::QuietScope quiet;
        if (const NodePtr organisation = m_last.lock())
            ask(organisation, true);
    }))
{
}

void CampusTeachers::load(const NodePtr &organisation)
{
    if (!organisation)
        return;
    // Asked anew: one chosen before that failed waits for its next click.
    m_retry->answered();
    m_last = organisation;
    ask(organisation, false);
}

void CampusTeachers::forget()
{
    // Replies under way now fail the generation check in settled, and the cleared list lets an
    // organisation be requested anew.
    ++m_generation;
    m_onTheirWay.clear();
    m_last.reset();
    m_retry->answered();
}

void CampusTeachers::ask(const NodePtr &organisation, bool quiet)
{
    if (organisation->fetched)
        return;
    std::erase_if(m_onTheirWay, [](const std::weak_ptr<Node> &n) { return n.expired(); });
    const auto same = [&](const std::weak_ptr<Node> &n) { return n.lock() == organisation; };
    if (std::any_of(m_onTheirWay.begin(), m_onTheirWay.end(), same))
        return;
    m_onTheirWay.push_back(organisation);
    if (!quiet && m_page)
        DJLayerView::showStatus(QStringLiteral("校区教师查询中..."), m_page);
    const std::weak_ptr<Node> asked = organisation;
    const quint64 generation = m_generation;
    QPointer<CampusTeachers> self(this);
    // Runs first for both outcomes. The notice is dismissed before the staleness check, because
    // the page may outlive this request's relevance; true means that both this object and the
    // organisation still exist.
    const auto settled = [self, page = m_page, asked, generation, quiet] {
        if (!quiet && page)
            DJLayerView::dismissFrom(page);
        if (!self || generation != self->m_generation)
            return false;
        std::erase_if(self->m_onTheirWay,
            [&](const std::weak_ptr<Node> &n) { return n.expired() || n.lock() == asked.lock(); });
        return !asked.expired();
    };
    HttpRequest::shared().getTeacherList(
        ContactRequests::teacherListParams(organisation->ID, 0),
        [self, asked, settled](const QVariant &reply) {
            if (!settled())
                return;
            const NodePtr under = asked.lock();
            // With A chosen and then B, A's teachers are still delivered, but they do not end the
            // retry for B.
            if (self->m_last.lock() == under)
                self->m_retry->answered();
            if (self->m_arrived)
                self->m_arrived(under, Node::listFromJson(ContactRequests::jsonList(reply), true));
        },
        [self, asked, settled](const QVariant &) {
            if (!settled())
                return;
            // Only the organisation chosen last is asked for again.
            if (self->m_last.lock() != asked.lock())
                return;
            self->m_retry->failed(QStringLiteral("校区教师加载失败，请稍后重试"));
        });
}
