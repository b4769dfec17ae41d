/*
 * Checks the detail page of one error record at three levels: the view's texts and stacked
 * geometry, the HTML document that refuses outside resources, and the window that carries the
 * page. The show() helper turns JSON into a record, sizes the view and updates it; the tests then
 * read the labels and fields back. Expected heights come from ErrorHtmlDocument::fittedHeight, so
 * they follow the machine's fonts instead of fixed numbers. The window test builds its own
 * controllers and pages.
 */
#include "ErrorBookFixture.h"

#include "app/controls/CloseButton.h"
#include "app/controls/TextLabel.h"
#include "homework/errorbook/ErroDetailVC.h"
#include "homework/errorbook/ErrorDetailView.h"
#include "homework/errorbook/ErrorHtml.h"
#include "RequestsAnswered.h"

#include <QImage>
#include <QScrollArea>
#include <QTemporaryDir>

namespace {

class ErrorDetail : public ErrorBookFixture
{
protected:
    // The student's name is set on the model by hand, as the JSON used here does not carry it. The
    // view gets its size before update(), so the texts are fitted to a width of 540. Calling this
    // again puts another record into the same view.
    ErrorDetailView *show(const QJsonObject &json)
    {
        auto record = std::make_shared<ErrorRecordModel>(json);
        record->studentName = QStringLiteral("张小明");
        view.resize(540, 570);
        view.show();
        view.update(record);
        return &view;
    }
    // The options travel as JSON text inside a string, not as a nested array, so they are
    // serialised on their own first.
    static QJsonObject question(const QJsonArray &options)
    {
        return {{"content", "<p>下面哪个分数最大？</p>"}, {"answer", "<p>B</p>"},
            {"analysis", "<p>通分后比较</p>"},
            {"optionsContent",
                QString::fromUtf8(QJsonDocument(options).toJson(QJsonDocument::Compact))}};
    }
    // Option i gets the letter 'A' + i: n = 2 gives "A. 选项" and "B. 选项", and n = 7 runs on to G.
    static QJsonArray options(int n)
    {
        QJsonArray out;
        for (int i = 0; i < n; ++i)
            out.append(
                QJsonObject {{"content", QStringLiteral("<p>%1. 选项</p>").arg(QChar('A' + i))}});
        return out;
    }
    QList<HtmlTextField *> optionFields() const
    {
        return {view.optionA(), view.optionB(), view.optionC(), view.optionD()};
    }

    ErrorDetailView view;
};

} // namespace

TEST_F(ErrorDetail, OptionsFillAToDOnlyForOneToFour)
{
    // Four is the largest count that fills anything: with five or seven, all four fields stay
    // empty instead of showing the first four.
    const struct
    {
        int given;
        int filled;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {4, 4}, {5, 0}, {7, 0}};
    for (const auto &c : cases) {
        // The view is reused, so the step from four options to five also shows that the earlier
        // texts are cleared.
        show({{"subjectDTO", question(options(c.given))}});
        const QList<HtmlTextField *> fields = optionFields();
        int optionsHeight = 0;
        for (int i = 0; i < 4; ++i) {
            const bool filled = i < c.filled;
            EXPECT_EQ(fields[i]->plainText(),
                filled ? QStringLiteral("%1. 选项").arg(QChar('A' + i)) : QString())
                << c.given << " options, field " << i;
            // An empty option keeps only its 3-point gap.
            const int fitted = filled ? ErrorHtmlDocument::fittedHeight(fields[i]->html(), 540) : 0;
            EXPECT_EQ(fields[i]->height(), fitted + 3) << c.given << " options, field " << i;
            optionsHeight += fitted;
        }
        // The document: question, options, two headings, answer, analysis
        // and 18 points under it; everything stacked without gaps.
        const int t = ErrorHtmlDocument::fittedHeight("<p>下面哪个分数最大？</p>", 540);
        const int r = ErrorHtmlDocument::fittedHeight("<p>B</p>", 540);
        const int y = ErrorHtmlDocument::fittedHeight("<p>通分后比较</p>", 540);
        // The 50 is made up of the four 3-point option gaps (12), 10 extra points each for answer
        // and analysis (20) and the 18 points at the end. The two 20s are the headings.
        EXPECT_EQ(view.baseDocumentV()->height(), t + optionsHeight + 20 + r + 20 + y + 50);
        EXPECT_EQ(view.baseDocumentV()->width(), 540);
        EXPECT_EQ(view.titleL()->geometry(), QRect(5, 0, 545, t));
        // QRect::bottom() is y + height - 1, so an item that follows without a gap starts at
        // bottom() + 1.
        EXPECT_EQ(view.rightAnswerTip()->y(), view.optionD()->geometry().bottom() + 1);
        EXPECT_EQ(view.answerL()->geometry(),
            QRect(5, view.rightAnswerTip()->geometry().bottom() + 1, 535, r + 10));
        EXPECT_EQ(view.analyseTip()->y(), view.answerL()->geometry().bottom() + 1);
        EXPECT_EQ(view.analyseL()->height(), y + 10);
        EXPECT_EQ(view.baseDocumentV()->height() - view.analyseL()->geometry().bottom() - 1, 18);
    }
}

TEST_F(ErrorDetail, HeaderFooterAndTheDocument)
{
    show(parse(R"({"knowledgeNames":"分数的意义","grade":"三年级","useageCount":4,
        "rightValue":0.25,"myWrongCount":3,"useTime":1728086400,
        "subjectDTO":{"content":"<p>题</p>","subjectTypeDTO":{"name":"单选题"},
        "answer":"<p>3/8</p>","analysis":"<p>平均分</p>"}})"));
    EXPECT_EQ(view.knowledgeTip()->text(), "知识点:");
    EXPECT_EQ(view.knowledgeLabel()->text(), "分数的意义");
    EXPECT_EQ(view.subjectTypeL()->text(), "单选题");
    EXPECT_EQ(view.studentN()->text(), "张小明");
    EXPECT_EQ(view.gradeL()->text(), "三年级");
    EXPECT_EQ(view.usedCountL()->text(), "引用次数:4");
    // rightValue is a fraction, so 0.25 reads as 25.0%.
    EXPECT_EQ(view.rightRateL()->text(), "正确率:25.0%");
    EXPECT_EQ(view.wrongCountR()->text(), "错误次数:3");
    // The day shown can depend on the machine's time zone, so only its presence is checked.
    EXPECT_FALSE(view.timeL()->text().isEmpty());
    EXPECT_EQ(view.rightAnswerTip()->text(), "正确答案");
    EXPECT_EQ(view.analyseTip()->text(), "题目解析");
    EXPECT_EQ(view.answerL()->plainText(), "3/8");
    EXPECT_EQ(view.analyseL()->plainText(), "平均分");
    // The header takes 60 points and the footer 30, which leaves 480 for the scrolled document.
    EXPECT_EQ(view.scrollV()->geometry(), QRect(0, 60, 540, 570 - 60 - 30));
    EXPECT_EQ(view.usedCountL()->y(), 570 - 30 + 5);

    // A missing answer and analysis are empty.
    show(parse(R"({"subjectDTO":{"content":"<p>题</p>"}})"));
    EXPECT_EQ(view.answerL()->plainText(), "");
    EXPECT_EQ(view.analyseL()->plainText(), "");
    EXPECT_EQ(view.knowledgeLabel()->text(), "");
    EXPECT_EQ(view.gradeL()->text(), ""); // read as "", present
}

TEST_F(ErrorDetail, ARecordWithoutAQuestionLeavesTheDocumentEmpty)
{
    ErrorDetailView fresh;
    fresh.resize(540, 570);
    fresh.show();
    // A default-constructed record has neither question nor grade. Reading it from JSON would turn
    // the missing grade into an empty text, so show() cannot stand in here.
    auto record = std::make_shared<ErrorRecordModel>();
    record->studentName = QStringLiteral("李思琪");
    record->useageCount = 2;
    fresh.update(record);
    EXPECT_EQ(fresh.studentN()->text(), "李思琪");
    EXPECT_EQ(fresh.gradeL()->text(), "年级"); // no grade at all
    EXPECT_EQ(fresh.subjectTypeL()->text(), "其他题");
    EXPECT_EQ(fresh.usedCountL()->text(), "引用次数:2");
    EXPECT_EQ(fresh.baseDocumentV()->height(), 0);
    EXPECT_FALSE(fresh.titleL()->isVisible());
    EXPECT_EQ(fresh.titleL()->plainText(), "");
}

TEST_F(ErrorDetail, HtmlNamesNothingThatIsFetched)
{
    // Pictures and style sheets the bank's HTML names are never asked for,
    // on the service's host or on disk.
    QString base = qEnvironmentVariable("TALIRO_API_BASE");
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    QTemporaryDir dir;
    const QString file = dir.filePath("secret.png");
    // The picture really exists on disk, so an invalid resource below means it was refused, not
    // that it was missing.
    QImage(8, 8, QImage::Format_RGB32).save(file);
    // arg() with two values fills the places in one pass, so a percent sign inside either value is
    // not taken for another place.
    const QString html
        = QStringLiteral("<p>看图<img src=\"%1files/q.png\" width=\"40\" height=\"40\">"
                         "<img src=\"file://%2\"><img src=\"%2\"></p>"
                         "<table background=\"%1files/bg.png\"><tr><td>x</td></tr></table>")
              .arg(base, file);
    ErrorHtmlDocument document;
    document.setHtml(html);
    document.setTextWidth(540);
    for (const char *name : {"files/q.png", "x"})
        EXPECT_FALSE(document.resource(QTextDocument::ImageResource, QUrl(base + name)).isValid());
    EXPECT_FALSE(
        document.resource(QTextDocument::ImageResource, QUrl::fromLocalFile(file)).isValid());
    EXPECT_FALSE(document.resource(QTextDocument::ImageResource, QUrl(file)).isValid());
    show(QJsonObject {{"subjectDTO", QJsonObject {{"content", html}, {"answer", html}}}});
    QImage shot(view.size(), QImage::Format_ARGB32);
    // Painting could still ask for a picture that was not looked up before, so the view is drawn
    // once before the recorded requests are read.
    view.render(&shot);
    ASSERT_TRUE(requestsAnswered());
    for (const RecordedRequest &r : standIn.http().requests())
        EXPECT_FALSE(r.path.contains("files/")) << r.path.toStdString();
    EXPECT_EQ(view.titleL()->plainText().left(2), "看图");
}

TEST_F(ErrorDetail, TheWindowIsFixedAndKeepsItsPlace)
{
    auto *controller = new HistoryWindowVC;
    auto *page = new ErroDetailVC;
    controller->relateContentVC = page;
    controller->attachRelateContent();
    controller->showWindow();
    HistoryWindow *window = controller->window();
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(window->objectName(), "history");
    EXPECT_EQ(window->minimumSize(), QSize(540, 600));
    EXPECT_EQ(window->maximumSize(), QSize(540, 600));
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(page->parentWidget(), window);
    EXPECT_EQ(page->titleBack()->geometry(), QRect(0, 0, 540, 30));
    EXPECT_EQ(page->erroDetailV()->geometry(), QRect(0, 30, 540, 570));

    // Another page in the same window replaces the first.
    QPointer<ErroDetailVC> first = page;
    auto *next = new ErroDetailVC;
    controller->relateContentVC = next;
    controller->attachRelateContent();
    // The replaced page may be deleted later from the event loop, so its QPointer is waited on
    // instead of being read at once.
    ASSERT_TRUE(waitUntil([&] { return !first; }));
    EXPECT_EQ(next->parentWidget(), window);

    window->move(123, 87);
    // Read back instead of assumed, because the window system may place the window elsewhere than
    // asked.
    const QPoint placed = window->pos();
    // "关闭" (hidden, the window's own button closes it) closes every one.
    next->closeWindow();
    EXPECT_TRUE(detailWindows().isEmpty());
    // Both controller and window are new, so the place has to be kept somewhere that outlasts the
    // closed window.
    auto *again = new HistoryWindowVC;
    again->relateContentVC = new ErroDetailVC;
    again->attachRelateContent();
    again->showWindow();
    EXPECT_EQ(again->window()->pos(), placed);
}
