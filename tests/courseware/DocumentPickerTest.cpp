/*
 * Drives the document picker and its attachment variant through real mouse clicks, with a
 * recording delegate standing in for the classroom. A test fills the picker's list, clicks rows
 * and buttons, then compares the file names and call counts the delegate collected. The row marks
 * are read back from the table, so both what is displayed and what is opened get checked. Other
 * tests cover the state text of slide decks and presses that must not pass through the picker.
 */
#include "app/controls/CloseButton.h"
#include "courseware/DocumentVC.h"
#include "courseware/SubjectAttachVC.h"

#include "PressBoard.h"
#include "TestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Records each call instead of opening anything. Returning true reports every open as successful,
// and a repeated open is appended again, so the size of opened counts presses that got through.
struct Opens : DocumentDelegate
{
    QStringList opened;
    int refreshes = 0;
    bool openCourseware(const DocuModelPtr &d) override
    {
        opened << d->fileName;
        return true;
    }
    void refreshDocumentList() override { ++refreshes; }
    void loadSubjectAttachments() override { ++attachmentLoads; }
    int attachmentLoads = 0;
};

QList<DocuModelPtr> items(const QStringList &names)
{
    QList<DocuModelPtr> list;
    for (const QString &n : names) {
        auto d = std::make_shared<DocuModel>();
        d->fileName = n;
        list << d;
    }
    return list;
}

// The check state is read as the string kept under Qt::UserRole in column 0, one entry per row
// from the top.
QStringList marks(DocumentVC &vc)
{
    QStringList out;
    auto *t = vc.adapter()->tableView();
    for (int r = 0; r < t->rowCount(); ++r)
        out << t->item(r, 0)->data(Qt::UserRole).toString();
    return out;
}

// The selection is reset after the new list is in place and before the table is redrawn, so the
// rows are drawn with the new choice rather than the previous one.
void show(DocumentVC &vc, const QList<DocuModelPtr> &list)
{
    vc.dataArr = list;
    vc.resetSelection();
    vc.reloadTable();
}

void clickRow(DocumentVC &vc, int row)
{
    // visualRect gives viewport coordinates, so the click has to go to the viewport and not to the
    // table widget itself.
    auto *t = vc.adapter()->tableView();
    const QRect cell = t->visualRect(t->model()->index(row, 1));
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, cell.center());
}

} // namespace

TEST(DocumentPicker, ChooseOpenAndShowAgain)
{
    QWidget host;
    host.resize(800, 600);
    host.show();
    DocumentVC vc;
    Opens opens;
    vc.delegate = &opens;
    vc.view()->setParent(&host);
    vc.view()->show();
    show(vc, items({"a.pdf", "b.pdf", "c.pdf"}));
    EXPECT_EQ(marks(vc), (QStringList {"checkBtn", "unCheckBtn", "unCheckBtn"}));
    EXPECT_EQ(vc.adapter()->tableView()->currentRow(), 0);
    // No row has been clicked yet, so this opens the preselected first item, a.pdf.
    QTest::mouseClick(vc.openBtn(), Qt::LeftButton);
    clickRow(vc, 2);
    EXPECT_EQ(marks(vc), (QStringList {"unCheckBtn", "unCheckBtn", "checkBtn"}));
    QTest::mouseClick(vc.openBtn(), Qt::LeftButton);
    EXPECT_EQ(opens.opened, (QStringList {"a.pdf", "c.pdf"}));
    // Opening leaves the picker on screen; "取消" hides it, nothing else.
    EXPECT_TRUE(vc.view()->parentWidget());
    QTest::mouseClick(vc.cancelBtn(), Qt::LeftButton);
    EXPECT_FALSE(vc.view()->parentWidget());
    // Shown again with its list re-filled: the first item is chosen again.
    vc.view()->setParent(&host);
    vc.view()->show();
    // Passing the picker's own list is harmless: assigning a QList to itself leaves it unchanged.
    show(vc, vc.dataArr);
    QTest::mouseClick(vc.openBtn(), Qt::LeftButton);
    EXPECT_EQ(opens.opened.last(), "a.pdf");
    // A list that became empty opens nothing (not a file no longer listed).
    show(vc, {});
    EXPECT_FALSE(vc.chooseModel);
    EXPECT_FALSE(vc.adapter()->seletItem);
    QTest::mouseClick(vc.openBtn(), Qt::LeftButton);
    // Still the three earlier opens: a.pdf, c.pdf and a.pdf again.
    EXPECT_EQ(opens.opened.size(), 3);
    vc.refreshAction();
    EXPECT_EQ(opens.refreshes, 1);
}

TEST(DocumentPicker, SlideDeckStates)
{
    struct Row
    {
        QString name;
        qint64 status;
        QString state;
    };
    const Row rows[] = {
        {"lesson.pptx", 1, "ppt解析中.."},
        {"lesson.pptx", 0, "正在等待解析"},
        {"lesson.ppt", -1, "文档不规范"},
        {"lesson.pptx", 2, ""},
        {"notes.pdf", 0, ""},
        {"LESSON.PPT", 0, ""},
    };
    // Status 0 gives a waiting text for lesson.pptx but none for notes.pdf or LESSON.PPT, so the
    // suffix match is case-sensitive.
    for (const Row &row : rows) {
        DocuModel d;
        d.fileName = row.name;
        d.fileStatus = row.status;
        EXPECT_EQ(DocumentTableAdapter::stateText(d), row.state) << row.name.toStdString();
    }
}

TEST(DocumentPicker, PressesStayOnThePicker)
{
    // A board underneath that would hear any press passed on.
    PressBoard board;
    DocumentVC vc;
    board.hold(vc.view());
    QTest::mouseClick(vc.view(), Qt::LeftButton, {}, QPoint(200, 20));
    QTest::mouseClick(vc.view(), Qt::LeftButton, {}, QPoint(5, 290));
    EXPECT_EQ(board.presses, 0);
    EXPECT_EQ(vc.view()->cursor().shape(), Qt::ArrowCursor);
}

TEST(DocumentPicker, AttachmentPickerChoosesOpensAndRefreshes)
{
    QWidget host;
    host.resize(800, 600);
    host.show();
    SubjectAttachVC vc;
    Opens opens;
    vc.view()->setParent(&host);
    vc.view()->show();
    EXPECT_EQ(vc.titleLabel()->text(), QStringLiteral("题目附件"));
    EXPECT_EQ(vc.refreshBtn()->text(), QStringLiteral("刷新"));
    EXPECT_EQ(vc.refreshBtn()->geometry(), QRect(5, 5, 40, 20));
    // Its bottom buttons sit 72 points either side of the centre.
    EXPECT_EQ(vc.cancelBtn()->geometry().center().x() + 1, 200 - 72);
    // QRect::center rounds down for even widths: a 40 wide button centred on 272 spans 252 to 291,
    // whose centre is 271, hence the + 1.
    EXPECT_EQ(vc.openBtn()->geometry().center().x() + 1, 200 + 72);
    // Without a delegate nothing happens.
    QTest::mouseClick(vc.refreshBtn(), Qt::LeftButton);
    vc.delegate = &opens;
    show(vc, items({"x.pdf", "y.mp4", "z.pdf"}));
    QTest::mouseClick(vc.openBtn(), Qt::LeftButton);
    clickRow(vc, 2);
    QTest::mouseClick(vc.openBtn(), Qt::LeftButton);
    EXPECT_EQ(opens.opened, (QStringList {"x.pdf", "z.pdf"}));
    QTest::mouseClick(vc.refreshBtn(), Qt::LeftButton);
    // One load, although refresh was clicked twice: the first click came before the delegate was
    // set.
    EXPECT_EQ(opens.attachmentLoads, 1);
    EXPECT_EQ(opens.refreshes, 0);
    // The close button only hides it; re-shown, the first is chosen again.
    QTest::mouseClick(vc.closeButton(), Qt::LeftButton);
    EXPECT_FALSE(vc.view()->parentWidget());
    show(vc, vc.dataArr);
    EXPECT_EQ(marks(vc), (QStringList {"checkBtn", "unCheckBtn", "unCheckBtn"}));
    // An empty reply leaves nothing to open.
    show(vc, {});
    QTest::mouseClick(vc.openBtn(), Qt::LeftButton);
    EXPECT_EQ(opens.opened.size(), 2);
}
