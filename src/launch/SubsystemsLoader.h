#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

class QOpenGLContext;
class QThread;
class QWidget;
class QWindow;

// Loads the subsystems above the shell (the module of src/subsystems/) once
// the login window shows (is exposed). Linked into the program they made every start map
// and relocate the web engine, GStreamer, Qt PDF, Qt Multimedia and Qt Quick
// before the first window, and make the web views' shared OpenGL context,
// which on a machine without a GPU loads a software renderer. Both now
// happen off the main thread, so the login window keeps answering:
//  1. a worker makes the shared OpenGL context and hands it to the main
//     thread, which makes it the application's; it exists before the web
//     engine loads and before any view uses OpenGL, as it did when the
//     application made it at start;
//  2. a worker has the dynamic loader map, relocate and initialise the module
//     and its libraries (binding every symbol now, so a missing one is a
//     failure here and not a crash later);
// then the module's entry point makes the subsystems' install() calls on the
// main thread. The shell holds its main content back until then
// (ShellFactories::setPagesPending). A module that does not load leaves the
// placeholders in place and says so in a notice.
//
// Main thread.
class SubsystemsLoader : public QObject
{
    Q_OBJECT
public:
    // The shared OpenGL context is made here (the program) or left as it is
    // (tests, whose platform draws without OpenGL).
    enum class SharedContext { make, leave };
    explicit SubsystemsLoader(QString modulePath = defaultModulePath(),
        SharedContext sharedContext = SharedContext::make, QObject *parent = nullptr);
    // Waits for a step still running on its worker.
    ~SubsystemsLoader() override;

    // The module beside the program.
    static QString defaultModulePath();
    // Shown over the login window when the module does not load.
    static QString failureNotice();

    // Holds the shell's main content back and starts loading once the
    // window of `noticeView` is on the screen; a failure's notice shows over
    // `noticeView`. Once.
    void start(QWidget *noticeView);

    enum class State { idle, waitingForWindow, loading, installed, failed };
    State state() const { return m_state; }

    // How long after the window shows the loading starts, and how long it
    // waits for a window that does not show.
    static constexpr int kAfterShownMs = 300;
    static constexpr int kWindowWaitMs = 1000;

signals:
    // Emitted once, when the subsystems are installed or the module failed.
    void finished(bool installed);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void beginLoading();
    void runStep(std::function<void()> work);
    void shareContextMade(QOpenGLContext *context);
    void loadModule();
    void moduleLoaded(std::function<void()> entry, const QString &error);
    void startStallWatch();

    QString m_modulePath;
    SharedContext m_sharedContext;
    State m_state = State::idle;
    QPointer<QWidget> m_noticeView;
    QPointer<QWindow> m_exposedWindow;
    std::unique_ptr<QThread> m_worker;

    // With TALIRO_REPORT_SUBSYSTEMS_LOAD=1 the console gets how long the
    // loading took and the longest the main thread went without its 5 ms
    // timer firing meanwhile, and how long of that the install() calls took
    // (the cold-start benchmark reads it).
    QElapsedTimer m_loadClock;
    QElapsedTimer m_tickClock;
    QTimer m_tick;
    qint64 m_longestStall = 0;
    qint64 m_loadMs = -1;
    qint64 m_installMs = 0;
};
