#include "contacts/ColleagueSearch.h"

#include "api/HttpHandler.h"
#include "app/notices/DJLayerView.h"
#include "app/notices/ReadRetry.h"
#include "contacts/ContactRequests.h"
#include "contacts/StudentListViews.h"
#include "contacts/TeacherOrgAdapter.h"
#include "core/DelayedCall.h"

#include <QLineEdit>
#include <utility>

namespace {

const QString kSearchAction = QStringLiteral("searchingTeachers");

} // namespace

ColleagueSearch::ColleagueSearch(QWidget *page, QLineEdit *field, StudentTreeView *results,
    TeacherOrgAdapter *adapter, int delayMs, bool checkable)
    : QObject(page)
    , m_page(page)
    , m_field(field)
    , m_results(results)
    , m_adapter(adapter)
    , m_delayMs(delayMs)
    , m_checkable(checkable)
    , m_retry(new ReadRetry(page, [this] {
        HttpRequest::QuietScope quiet;
        searchingTeachers(true);
    }))
{
}

void ColleagueSearch::textChanged()
{
    DelayedCall::cancel(this, kSearchAction);
    m_retry->answered();
    m_text = m_field->text();
    if (m_text.isEmpty()) {
        ++m_generation; // a search still out is no longer wanted
        // Its notice goes with it, or it would stay up swallowing clicks.
        if (m_noticeUp)
            DJLayerView::dismissFrom(m_page);
        m_noticeUp = false;
        m_results->clearFailure();
        m_results->hide();
        return;
    }
    m_results->show();
    m_results->raise();
    DelayedCall::perform(this, kSearchAction, m_delayMs, [this] { searchingTeachers(); });
}

void ColleagueSearch::searchingTeachers(bool quiet)
{
    if (!quiet) {
        m_retry->answered();
        DJLayerView::showStatus(QStringLiteral("搜索中..."), m_page);
        m_noticeUp = true;
    }
    const quint64 generation = ++m_generation;
    QPointer<ColleagueSearch> self(this);
    HttpRequest::shared().searchTeacherByName(
        {{QStringLiteral("name"), m_text}},
        [self, generation](const QVariant &reply) {
            if (!self || generation != self->m_generation)
                return;
            self->m_retry->answered();
            if (std::exchange(self->m_noticeUp, false))
                DJLayerView::dismissFrom(self->m_page);
            std::vector<NodePtr> found = Node::listFromJson(ContactRequests::jsonList(reply), true);
            if (self->m_checkable) {
                for (const NodePtr &t : found)
                    t->hasRightBtn = true;
            }
            self->m_results->clearFailure();
            self->m_adapter->items = found;
            self->m_adapter->reloadData();
        },
        [self, generation](const QVariant &) {
            if (!self || generation != self->m_generation)
                return;
            if (std::exchange(self->m_noticeUp, false))
                DJLayerView::dismissFrom(self->m_page);
            // No colleague of an earlier name stays under this one: the
            // failure takes their place, told, and the name is asked for
            // again while the page shows.
            self->m_adapter->items.clear();
            self->m_adapter->reloadData();
            self->m_results->showFailure(QStringLiteral("教师搜索失败"), [self] {
                if (self)
                    self->searchingTeachers();
            });
            self->m_retry->failed(QStringLiteral("教师搜索失败，请稍后重试"));
        });
}
