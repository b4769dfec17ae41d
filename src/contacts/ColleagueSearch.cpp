/*
 * Turns typing in a field into delayed name lookups and fills a results list from the replies.
 * textChanged stores the text and schedules searchingTeachers, which stamps its request with a new
 * m_generation; a reply carrying an older stamp is dropped. leave cancels the waiting call and
 * raises the stamp, and back uses m_shownFor to tell whether the rows on hand belong to the stored
 * text. m_noticeUp records that a notice was put up here, so it is dismissed once.
 */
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
        // The scope object lives until the lambda returns, so the repeated request is started
        // inside it.
        HttpRequest::QuietScope quiet;
        searchingTeachers(true);
    }))
{
}

void ColleagueSearch::textChanged()
{
    m_text = m_field->text();
    if (m_text.isEmpty()) {
        leave();
        m_results->clearFailure();
        return;
    }
    // Cancelling before scheduling restarts the wait: with a delay of 500 ms, changes at 0 and 300
    // ms lead to one search, at 800 ms.
    DelayedCall::cancel(this, kSearchAction);
    m_retry->answered();
    m_results->show();
    m_results->raise();
    DelayedCall::perform(this, kSearchAction, m_delayMs, [this] { searchingTeachers(); });
}

void ColleagueSearch::leave()
{
    DelayedCall::cancel(this, kSearchAction);
    m_retry->answered();
    ++m_generation; // a search still out is no longer wanted
    // Its notice goes with it, or it would stay up swallowing clicks.
    if (std::exchange(m_noticeUp, false))
        DJLayerView::dismissFrom(m_page);
    m_results->hide();
}

void ColleagueSearch::back()
{
    if (m_field->text() != m_text || m_text.isEmpty()) {
        textChanged();
        return;
    }
    m_results->show();
    m_results->raise();
    // An empty m_shownFor differs from every text, so a failed name is asked for again, while rows
    // already loaded for this text are reused.
    if (m_shownFor != m_text)
        searchingTeachers();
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
        [self, generation, text = m_text](const QVariant &reply) {
            // Checked before anything is touched: if search 4 answers after search 5 began, it
            // must not take down the notice or replace the rows of search 5.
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
            // The captured text is stored, because m_text may have changed while the request was
            // out.
            self->m_shownFor = text;
        },
        [self, generation](const QVariant &) {
            if (!self || generation != self->m_generation)
                return;
            if (std::exchange(self->m_noticeUp, false))
                DJLayerView::dismissFrom(self->m_page);
            // No colleague of an earlier name stays under this one: the
            // failure takes their place, told, and the name is asked for
            // again while the page shows.
            self->m_shownFor.reset();
            self->m_adapter->items.clear();
            self->m_adapter->reloadData();
            self->m_results->readFailed(self->m_retry, QStringLiteral("教师搜索失败，请稍后重试"),
                QStringLiteral("教师搜索失败"), true, [self] {
                    if (self)
                        self->searchingTeachers();
                });
        });
}
