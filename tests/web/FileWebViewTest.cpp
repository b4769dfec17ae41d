#include "web/FileWebView.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <gtest/gtest.h>

namespace {

// An HTML page the stand-in answers with.
StandInReply htmlPage(int status, const QByteArray &body)
{
    StandInReply reply;
    reply.status = status;
    reply.contentType = "text/html";
    reply.body = body;
    return reply;
}

// What a page controller hears of its view's navigations.
class Navigations : public QObject, public WKDelegate
{
public:
    void wkDidReceiveScriptMessage(const QString &, const QVariant &) override { }
    void wkDidFinishNavigation(QWebEngineView *) override { heard << "finish"; }
    void wkDidFailNavigation(QWebEngineView *) override { heard << "fail"; }
    void wkDidFailProvisionalNavigation(QWebEngineView *) override { heard << "provisional"; }
    QStringList heard;
};

// The page's file chooser, reached as the engine reaches it.
struct OpenPanel : QWebEnginePage
{
    using QWebEnginePage::chooseFiles;
};

// "打开" pressed: the panel's own checks run first.
void accept(QFileDialog &panel)
{
    static_cast<QDialog &>(panel).accept();
}

// Runs the page's file chooser for `mode`; `answer` works the panel while it
// is open, then the chooser's answer comes back.
QStringList choose(FileWebView &view, QWebEnginePage::FileSelectionMode mode,
    const std::function<void(QFileDialog &)> &answer)
{
    QTimer::singleShot(0, [answer] {
        auto *panel = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!panel)
            return;
        answer(*panel);
    });
    auto run = &OpenPanel::chooseFiles;
    return (view.page()->*run)(mode, {}, {});
}

} // namespace

TEST(FileWebViewTest, AFailedLoadArrivesAsTheFailureItIs)
{
    StandInTest stand;
    stand.http().script("GET", QStringLiteral("/page/ok"),
        htmlPage(200, "<html><body>ok</body></html>"), -1);
    stand.http().script("GET", QStringLiteral("/page/broken"),
        htmlPage(500, "<html><body>broken</body></html>"), -1);
    const QString base = stand.service().httpBase().chopped(1);

    FileWebView view;
    view.resize(400, 300);
    view.show();
    Navigations page;
    WKDelegateController controller;
    controller.delegate = &page;
    controller.attach(&view, {});

    const struct
    {
        QString address;
        QString heard;
    } loads[] = {
        {base + QStringLiteral("/page/ok"), QStringLiteral("finish")},
        // The server answered, then the navigation failed.
        {base + QStringLiteral("/page/broken"), QStringLiteral("fail")},
        // Nothing listens there: it failed before any content.
        {QStringLiteral("http://127.0.0.1:1/"), QStringLiteral("provisional")},
    };
    for (const auto &l : loads) {
        page.heard.clear();
        view.load(QUrl(l.address));
        ASSERT_TRUE(waitUntil([&] { return !page.heard.isEmpty(); }, 20000))
            << l.address.toStdString();
        EXPECT_EQ(page.heard.first(), l.heard) << l.address.toStdString();
    }

    // A detached view's navigations reach nobody.
    controller.detach(&view);
    page.heard.clear();
    bool done = false;
    QObject::connect(&view, &QWebEngineView::loadFinished, [&] { done = true; });
    view.load(QUrl(base + QStringLiteral("/page/ok")));
    ASSERT_TRUE(waitUntil([&] { return done; }, 20000));
    EXPECT_TRUE(page.heard.isEmpty());
}

TEST(FileWebViewTest, TheOpenPanelTakesFoldersWhereAskedAndRefusesNamesThatDoNotExist)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("homework.pdf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    FileWebView view;

    // A file input: an existing file is taken, with the prompt "打开".
    QString prompt;
    QStringList chosen = choose(view, QWebEnginePage::FileSelectOpen, [&](QFileDialog &panel) {
        prompt = panel.labelText(QFileDialog::Accept);
        panel.setDirectory(dir.path());
        panel.selectFile(file.fileName());
        accept(panel);
    });
    EXPECT_EQ(prompt, QStringLiteral("打开"));
    EXPECT_EQ(chosen, QStringList {file.fileName()});

    // A name that does not exist is refused: the panel stays until cancelled.
    bool stillOpen = false;
    chosen = choose(view, QWebEnginePage::FileSelectOpenMultiple, [&](QFileDialog &panel) {
        panel.setDirectory(dir.path());
        panel.selectFile(dir.filePath(QStringLiteral("missing.pdf")));
        // The panel says the file is not there; that word is acknowledged.
        QTimer::singleShot(0, [] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                box->accept();
        });
        accept(panel);
        stillOpen = panel.isVisible();
        panel.reject();
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(chosen.isEmpty());

    // An input that takes folders gets a folder.
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    chosen = choose(view, QWebEnginePage::FileSelectUploadFolder, [&](QFileDialog &panel) {
        mode = panel.fileMode();
        panel.setDirectory(QDir(dir.path()).absolutePath());
        panel.selectFile(QDir(dir.path()).absolutePath());
        accept(panel);
    });
    EXPECT_EQ(mode, QFileDialog::Directory);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(QDir(chosen.first()), QDir(dir.path()));
}
