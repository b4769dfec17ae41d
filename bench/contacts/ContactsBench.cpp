// The contacts tab's costs (offscreen), on generated data: 2,000 students
// from reply bytes to the painted list (beside the bare JSON parse of the
// same bytes); a search keystroke with its repaint; a scrolling repaint of
// the student list and of the expanded organisation tree at 20 rows and at
// 2,000 rows / 5,000 nodes; 300 teachers appended under an open campus.
#include "QtBenchmarkMain.h"
#include "api/HttpHandler.h"
#include "contacts/StudentListTableAdapter.h"
#include "contacts/StudentListViews.h"
#include "contacts/StudentsVC.h"
#include "contacts/TeacherOrgAdapter.h"

#include <QApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>

namespace {

// Ten family names and eight given names, so the modulo 10 and modulo 8 in studentReply must
// change with the lengths of these arrays.
const char *const kFamily[] = {"张", "李", "王", "刘", "陈", "杨", "赵", "黄", "周", "吴"};
const char *const kGiven[] = {"小明", "思琪", "子涵", "雨桐", "浩然", "欣怡", "俊熙", "诗涵"};

// The family name advances with each student and the given name with every tenth, so the pairs
// repeat after 80 students; the number at the end keeps names distinct. Student 83 gets the fourth
// family name (83 % 10 = 3), the first given name (83 / 10 % 8 = 0) and the suffix 83. The mobile
// pads the index to four digits, which keeps it at eleven characters up to index 9999.
QByteArray studentReply(int count)
{
    QJsonArray data;
    for (int i = 0; i < count; ++i) {
        data.append(QJsonObject {
            {"id", QString::number(20000 + i)},
            {"studentId", QString::number(20000 + i)},
            {"name",
                QString::fromUtf8(kFamily[i % 10]) + QString::fromUtf8(kGiven[(i / 10) % 8])
                    + QString::number(i)},
            {"gender", i % 2 ? "1" : "0"},
            {"gradeName", "三年级"},
            {"headImageUrl", ""},
            {"mobile", QStringLiteral("1390000%1").arg(i, 4, 10, QLatin1Char('0'))},
            {"orgName", "朝阳校区"},
            {"entryDate", "2023-09-01"},
            {"status", i % 3},
            {"statusStrs", "在读"},
            {"teacherId", "10001"},
        });
    }
    // The list sits under "data" in an outer object, so the benchmarks that need the rows unwrap
    // that key first. Compact output leaves no indentation for the parser to skip.
    return QJsonDocument(QJsonObject {{"success", true}, {"data", data}})
        .toJson(QJsonDocument::Compact);
}

// Renders synchronously into an image, so the cost of painting falls inside the timed loop instead
// of waiting for the event loop.
void paint(QWidget *viewport)
{
    // Kept between calls and reallocated only when the viewport's size differs, so repeated paints
    // of one widget don't time an allocation.
    static QImage target;
    if (target.size() != viewport->size())
        target = QImage(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    viewport->render(&target);
}

// Shows the page at a fixed size and handles the pending events before returning, so that this
// start-up work stays out of the caller's timed loop.
std::unique_ptr<StudentsVC> page()
{
    auto vc = std::make_unique<StudentsVC>();
    vc->resize(1022, 670);
    vc->show();
    QCoreApplication::processEvents();
    return vc;
}

// The baseline for BM_ReplyToPaintedList: same bytes, same count, parse only. The difference
// between the two is the cost of the handler and the paint.
void BM_BareParse(benchmark::State &state)
{
    const QByteArray bytes = studentReply(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(bytes));
}
BENCHMARK(BM_BareParse)->Arg(2000)->Unit(benchmark::kMillisecond);

// What the request layer does with the bytes, then the page's handler and
// a paint of the list.
void BM_ReplyToPaintedList(benchmark::State &state)
{
    const QByteArray bytes = studentReply(int(state.range(0)));
    auto vc = page();
    QWidget *viewport = vc->tableView()->tableView()->viewport();
    for (auto _ : state) {
        // Parsed anew in each pass, because the span being measured starts at the raw bytes.
        const QJsonValue data = QJsonDocument::fromJson(bytes).object().value("data");
        // As the request layer hands the list.
        vc->studentsArrived(QVariant::fromValue(data.toArray()));
        paint(viewport);
    }
}
BENCHMARK(BM_ReplyToPaintedList)->Arg(2000)->Unit(benchmark::kMillisecond);

// Alternates between two search texts so that no pass repeats the text before it. Of the 2,000
// generated names, 200 contain the shorter text (every tenth) and 25 the longer one (every
// eightieth).
void BM_KeystrokeFilter(benchmark::State &state)
{
    auto vc = page();
    vc->studentsArrived(QVariant::fromValue(
        QJsonDocument::fromJson(studentReply(2000)).object().value("data").toArray()));
    QWidget *viewport = vc->tableView()->tableView()->viewport();
    bool longer = false;
    for (auto _ : state) {
        vc->searchBar()->setText(longer ? QStringLiteral("张小") : QStringLiteral("张"));
        // QLineEdit sends textEdited only for a user's typing, not for setText, so the page's
        // handler is called here directly.
        vc->controlTextDidChange();
        paint(viewport);
        longer = !longer;
    }
}
BENCHMARK(BM_KeystrokeFilter)->Unit(benchmark::kMicrosecond);

void BM_ScrollStudents(benchmark::State &state)
{
    StudentTableView view;
    view.resize(292, 580);
    view.show();
    auto *adapter = new StudentListTableAdapter(view.tableView());
    const QJsonArray data = QJsonDocument::fromJson(studentReply(int(state.range(0))))
                                .object()
                                .value("data")
                                .toArray();
    for (const QJsonValue &v : data)
        adapter->items.append(std::make_shared<StudentModel>(v.toObject()));
    // The items are filled in directly, so the reload has to follow them and come before the
    // scroll bar's range is read.
    adapter->reloadData();
    QScrollBar *bar = view.tableView()->verticalScrollBar();
    QWidget *viewport = view.tableView()->viewport();
    paint(viewport);
    int step = 0;
    for (auto _ : state) {
        // Twenty rows scroll by a few pixels too.
        bar->setValue(bar->maximum() > 0 ? (step * 37) % (bar->maximum() + 1) : 0);
        paint(viewport);
        ++step;
    }
}
BENCHMARK(BM_ScrollStudents)->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);

// An organisation of `campuses` campuses under one root, each with teachers,
// `total` nodes in all.
std::vector<NodePtr> orgTree(int total, int campuses)
{
    auto root = std::make_shared<Node>();
    root->ID = QStringLiteral("9");
    root->name = QStringLiteral("塔里罗教育");
    int made = 1;
    // What is left after the root and the campuses, shared out and rounded down, so the tree can
    // end slightly below the total. For 20 nodes and 2 campuses: 17 / 2 = 8 teachers each, 19
    // nodes. For 5,000 and 50: 4,949 / 50 = 98 each, 4,951 nodes.
    const int per = qMax(0, (total - 1 - campuses) / qMax(1, campuses));
    for (int c = 0; c < campuses && made < total; ++c) {
        auto campus = std::make_shared<Node>();
        campus->ID = QString::number(100 + c);
        campus->name = QStringLiteral("校区%1").arg(c);
        ++made;
        for (int t = 0; t < per && made < total; ++t, ++made) {
            auto teacher = std::make_shared<Node>();
            teacher->ID = QStringLiteral("%1-%2").arg(c).arg(t);
            teacher->name = QStringLiteral("教师%1").arg(made);
            teacher->finalDot = true;
            campus->children.push_back(teacher);
        }
        campus->fetched = true;
        root->children.push_back(campus);
    }
    return {root};
}

void BM_ScrollTree(benchmark::State &state)
{
    StudentTreeView view;
    view.resize(292, 580);
    view.show();
    auto *adapter = new TeacherOrgAdapter(view.tableView());
    adapter->items = orgTree(int(state.range(0)), state.range(0) > 100 ? 50 : 2);
    adapter->reloadData();
    // Expanding comes after the reload, since it acts on the rows the model has by then; the
    // scroll range read in the loop covers the opened rows.
    view.tableView()->expandAll();
    QScrollBar *bar = view.tableView()->verticalScrollBar();
    QWidget *viewport = view.tableView()->viewport();
    paint(viewport);
    int step = 0;
    for (auto _ : state) {
        // Steps of 37 that wrap at the end of the range: with a maximum of 100 the positions run
        // 0, 37, 74, 10.
        bar->setValue(bar->maximum() > 0 ? (step * 37) % (bar->maximum() + 1) : 0);
        paint(viewport);
        ++step;
    }
}
BENCHMARK(BM_ScrollTree)->Arg(20)->Arg(5000)->Unit(benchmark::kMicrosecond);

// 300 teachers under a campus of a 5,000-node tree that is open: the tree
// stays open and the new rows show.
void BM_AppendTeachers(benchmark::State &state)
{
    StudentTreeView view;
    view.resize(292, 580);
    view.show();
    auto *adapter = new TeacherOrgAdapter(view.tableView());
    adapter->items = orgTree(5000, 50);
    // Shares the node the adapter holds, so the campuses added through it below belong to the
    // adapter's tree and are there when it reloads.
    const NodePtr root = adapter->items[0];
    for (int i = 0; i < 2000; ++i) {
        auto campus = std::make_shared<Node>();
        campus->ID = QStringLiteral("new-%1").arg(i);
        campus->name = QStringLiteral("新校区%1").arg(i);
        root->children.push_back(campus);
    }
    adapter->reloadData();
    view.tableView()->expandAll();
    QWidget *viewport = view.tableView()->viewport();
    // Index of the first of the 2,000 empty campuses, 50 here. Each pass takes the next one, so
    // the 200 passes use campuses 50 to 249 and none receives teachers twice. More than 2,000
    // iterations would wrap round to campuses already filled.
    size_t next = root->children.size() - 2000;
    for (auto _ : state) {
        // Building the 300 nodes is left out of the time; the append, the expansion and the
        // repaint are measured.
        state.PauseTiming();
        std::vector<NodePtr> teachers;
        for (int t = 0; t < 300; ++t) {
            auto teacher = std::make_shared<Node>();
            teacher->ID = QStringLiteral("n%1-%2").arg(next).arg(t);
            teacher->name = QStringLiteral("新教师%1").arg(t);
            teacher->finalDot = true;
            teachers.push_back(teacher);
        }
        const NodePtr campus = root->children[next++ % root->children.size()];
        state.ResumeTiming();
        adapter->appendChildren(teachers, campus);
        // The index is looked up after the append, so it reflects the model as it now stands.
        view.tableView()->expand(adapter->indexOf(campus));
        paint(viewport);
        if (!view.tableView()->isExpanded(adapter->indexOf(root)))
            state.SkipWithError("the tree closed");
    }
}
// The count is fixed because the tree grows by 300 nodes a pass; a varying count would average
// over trees of different sizes.
BENCHMARK(BM_AppendTeachers)->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The page's own first loads go nowhere, under settings of its own.
    QTemporaryDir settings;
    // Set before the application object exists, so that settings opened later land in the
    // temporary folder. That folder is deleted when `settings` goes out of scope, so it must
    // outlive the run.
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    qputenv("TALIRO_API_BASE", "http://127.0.0.1:9/");
    return runQtBenchmarks<QApplication>(argc, argv);
}
