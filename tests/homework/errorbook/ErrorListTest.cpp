/*
 * Checks the error list: what a card shows for a record, how the adapter fills the table, and how
 * a card opens its detail window. Each test sets the adapter's itemArr, calls reloadData() and
 * reads the cells back as the table's index widgets. An empty array gives one placeholder row
 * instead of cards. A click on a card's detail button ends in the adapter, which holds the current
 * window's controller in historyWC.
 */
#include "ErrorBookFixture.h"

#include "app/controls/BaseView.h"
#include "app/controls/CloseButton.h"
#include "app/controls/TextLabel.h"
#include "homework/errorbook/ErroDetailVC.h"
#include "homework/errorbook/ErrorDetailView.h"
#include "homework/errorbook/ErrorHtml.h"
#include "homework/errorbook/ErrorRecordAdapter.h"
#include "homework/errorbook/ErrorRecordCell.h"
#include "homework/errorbook/model/ErrorRecordTexts.h"
#include "schedule/DetailCellView.h"

#include <QTableView>

namespace {

ErrorRecordModelPtr record(const char *json)
{
    return std::make_shared<ErrorRecordModel>(QJsonDocument::fromJson(json).object());
}

class ErrorList : public ErrorBookFixture
{
protected:
    // The base goes first, so the sign-in is in place before the table and adapter exist. TearDown
    // runs in the reverse order.
    void SetUp() override
    {
        ErrorBookFixture::SetUp();
        table = new ScheduleTableView;
        table->resize(540, 510);
        table->show();
        adapter = new ErrorRecordAdapter(table->tableView());
    }
    void TearDown() override
    {
        delete table;
        ErrorBookFixture::TearDown();
    }
    // Gives null when the row holds the placeholder, because the cast then fails.
    ErrorRecordCellView *cellAt(int row)
    {
        return qobject_cast<ErrorRecordCellView *>(
            table->tableView()->indexWidget(adapter->index(row, 0)));
    }

    ScheduleTableView *table = nullptr;
    ErrorRecordAdapter *adapter = nullptr;
};

} // namespace

TEST_F(ErrorList, CardTextsByRecord)
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const struct
    {
        const char *json;
        QString type, title, used, rate, wrong, knowledge;
    } cases[] = {
        {R"({"knowledgeNames":"分数的意义","useageCount":3,"rightValue":0.5,"myWrongCount":2,
            "useTime":1728086400,"subjectDTO":{"content":"<p>把<b>蛋糕</b>分成8份</p>",
            "subjectTypeDTO":{"name":"填空题"}}})",
            "填空题", "把蛋糕分成8份", "引用次数:3", "正确率:50.0%", "错误次数:2", "分数的意义"},
        // No rate, count or knowledge; a type without a name; no text.
        {R"({"useTime":1728086400000,"subjectDTO":{"subjectTypeDTO":{"id":"1"}}})", "其他题",
            "mercy", "引用次数:0", "正确率:0.0%", "错误次数:0", ""},
        // Markup in the knowledge points is shown as written.
        {R"({"knowledgeNames":"<b>x</b>","rightValue":0.125,"subjectDTO":{"content":"<i>q</i>"}})",
            "其他题", "q", "引用次数:0", "正确率:12.5%", "错误次数:0", "<b>x</b>"},
    };
    // Row 0 is filled again for each case and the order matters: the last case leaves "q" as the
    // title, which the check after the loop relies on.
    for (const auto &c : cases) {
        adapter->itemArr = {record(c.json)};
        adapter->reloadData();
        ErrorRecordCell *card = cellAt(0)->cellView();
        EXPECT_EQ(card->subjectTypeL()->text(), c.type) << c.json;
        EXPECT_EQ(card->titleL()->plainText(), c.title) << c.json;
        EXPECT_EQ(card->usedCountL()->text(), c.used);
        // rightValue is shown as a percentage with one decimal: 0.5 gives 50.0%, 0.125 gives
        // 12.5%, and a missing one gives 0.0%.
        EXPECT_EQ(card->rightRateL()->text(), c.rate);
        EXPECT_EQ(card->wrongCountR()->text(), c.wrong);
        EXPECT_EQ(card->knowledgeLabel()->text(), c.knowledge);
        // Plain text keeps the label from interpreting "<b>x</b>". The title does go through HTML,
        // so its tags disappear from the text.
        EXPECT_EQ(card->knowledgeLabel()->textFormat(), Qt::PlainText);
        EXPECT_EQ(card->knowledgeTip()->text(), "知识点:");
        EXPECT_EQ(card->detailButton()->text(), "详情");
        // The expected day is worked out in the system's time zone, so the test holds wherever it
        // runs.
        EXPECT_EQ(card->timeL()->text(), ErrorRecordTexts::day(*adapter->itemArr[0], zone));
    }
    // Seconds and milliseconds of one instant give one day.
    EXPECT_EQ(ErrorRecordTexts::day(*record(R"({"useTime":1728086400})")),
        ErrorRecordTexts::day(*record(R"({"useTime":1728086400000})")));

    // A record without a question keeps the question shown before.
    auto bare = std::make_shared<ErrorRecordModel>();
    adapter->itemArr = {bare};
    adapter->reloadData();
    EXPECT_EQ(cellAt(0)->cellView()->titleL()->plainText(), "q");
    EXPECT_EQ(cellAt(0)->cellView()->subjectTypeL()->text(), "其他题");
}

TEST_F(ErrorList, PlaceholderAndRowsKeepTheirCells)
{
    QTableView *view = table->tableView();
    // There is one row even without records, so rowCount() cannot tell an empty list from a single
    // record. The row height, 350 against 120, and the type of the cell can.
    ASSERT_EQ(adapter->rowCount(), 1);
    EXPECT_EQ(view->rowHeight(0), 350);
    auto *placeholder
        = qobject_cast<ScheduleNullCellView *>(view->indexWidget(adapter->index(0, 0)));
    ASSERT_TRUE(placeholder);
    auto *picture = qobject_cast<QLabel *>(placeholder->cellView);
    ASSERT_TRUE(picture);
    EXPECT_FALSE(picture->pixmap().isNull()); // "noError_subject" is there

    adapter->itemArr = {record(R"({"id":"a"})")};
    adapter->reloadData();
    ASSERT_EQ(adapter->rowCount(), 1);
    EXPECT_EQ(view->rowHeight(0), 120);
    ErrorRecordCellView *first = cellAt(0);
    ASSERT_TRUE(first);
    // The card keeps 10 points free at the left, right and top but reaches the bottom edge: a cell
    // 120 high holds a card of 110.
    EXPECT_EQ(
        first->cellView()->geometry(), QRect(10, 10, first->width() - 20, first->height() - 10));

    // A further page adds rows; the first cell stays and shows the same record.
    for (int i = 0; i < 10; ++i)
        adapter->itemArr.append(record(R"({"id":"b"})"));
    adapter->reloadData();
    ASSERT_EQ(adapter->rowCount(), 11);
    EXPECT_EQ(cellAt(0), first);
    for (int row = 0; row < 11; ++row) {
        EXPECT_EQ(view->rowHeight(row), 120);
        // Shared pointers compare by address, so this finds the very record of the row, although
        // the ten added ones all carry the id "b".
        EXPECT_EQ(cellAt(row)->cellView()->viewModel, adapter->itemArr.at(row));
    }
    // From eleven rows back to none: the card in row 0 has to give way to the placeholder.
    adapter->itemArr.clear();
    adapter->reloadData();
    ASSERT_EQ(adapter->rowCount(), 1);
    EXPECT_TRUE(qobject_cast<ScheduleNullCellView *>(view->indexWidget(adapter->index(0, 0))));
}

TEST_F(ErrorList, DetailOpensOneWindowAtATime)
{
    adapter->itemArr = {record(R"({"grade":"三年级","subjectDTO":{"content":"<p>第一题</p>"}})"),
        record(R"({"subjectDTO":{"content":"<p>第二题</p>"}})")};
    // The name exists only on this model object, so finding it in the window shows that the record
    // itself was handed on.
    adapter->itemArr[0]->studentName = QStringLiteral("张小明");
    adapter->reloadData();

    QTest::mouseClick(cellAt(0)->cellView()->detailButton(), Qt::LeftButton);
    ASSERT_EQ(detailWindows().size(), 1);
    // The next click replaces historyWC, so the first controller is kept in a QPointer, which
    // turns null once the controller is destroyed.
    QPointer<HistoryWindowVC> firstController = adapter->historyWC;
    ASSERT_TRUE(firstController);
    auto *detail = qobject_cast<ErroDetailVC *>(firstController->relateContentVC.data());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->titleLabel()->text(), "错题详情");
    EXPECT_FALSE(detail->closeButton()->isVisible());
    EXPECT_EQ(detail->erroDetailV()->titleL()->plainText(), "第一题");
    EXPECT_EQ(detail->erroDetailV()->studentN()->text(), "张小明");
    EXPECT_EQ(detail->erroDetailV()->gradeL()->text(), "三年级");

    // The second detail closes the first: one window, showing the second.
    QTest::mouseClick(cellAt(1)->cellView()->detailButton(), Qt::LeftButton);
    const QList<HistoryWindow *> shown = detailWindows();
    ASSERT_EQ(shown.size(), 1);
    auto *second = qobject_cast<ErroDetailVC *>(adapter->historyWC->relateContentVC.data());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->window(), shown[0]);
    EXPECT_EQ(second->erroDetailV()->titleL()->plainText(), "第二题");
    // The closed window goes, with its controller.
    ASSERT_TRUE(waitUntil([&] { return !firstController; }));
    // Hidden windows are counted too, so the first one was really destroyed and not merely hidden.
    EXPECT_EQ(detailWindows(false).size(), 1);

    // A card without a record opens nothing.
    auto *empty = new ErrorRecordCellView;
    // With the delegate set, the missing record is the one thing that can stop a window from
    // opening. The count stays at the window already shown.
    empty->delegate = adapter;
    empty->cellView()->detailAccess();
    EXPECT_EQ(detailWindows().size(), 1);
    delete empty;
}
