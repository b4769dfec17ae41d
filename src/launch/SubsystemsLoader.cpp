#include "launch/SubsystemsLoader.h"

#include "app/notices/DJTipHUD.h"
#include "app/shell/ShellFactories.h"
#include "core/Log.h"
#include "core/MainThread.h"
#include "subsystems/SubsystemsModule.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QThread>
#include <QWidget>
#include <QWindow>

// Qt's own setter of the context QGuiApplication makes at start when asked
// (Qt::AA_ShareOpenGLContexts), exported by Qt GUI without a public header;
// the web engine reads it back through qt_gl_global_share_context().
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

namespace {

// Any thread. The shared context, made on the calling thread and handed to
// the main thread, or none where the platform makes OpenGL contexts on its
// GUI thread only. The query and the first context load the OpenGL driver.
QOpenGLContext *makeShareContext()
{
    if (!QOpenGLContext::supportsThreadedOpenGL())
        return nullptr;
    auto *context = new QOpenGLContext;
    context->setFormat(QSurfaceFormat::defaultFormat());
    if (!context->create()) {
        delete context;
        return nullptr;
    }
    context->moveToThread(QCoreApplication::instance()->thread());
    return context;
}

} // namespace

SubsystemsLoader::SubsystemsLoader(
    QString modulePath, SharedContext sharedContext, QObject *parent)
    : QObject(parent)
    , m_modulePath(std::move(modulePath))
    , m_sharedContext(sharedContext)
{
}

SubsystemsLoader::~SubsystemsLoader()
{
    // The dynamic loader cannot be interrupted; a quit while it works waits
    // for it (well under a second).
    if (m_worker)
        m_worker->wait();
}

QString SubsystemsLoader::defaultModulePath()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/')
        + QLatin1String(SubsystemsModule::fileName);
}

QString SubsystemsLoader::failureNotice()
{
    return QStringLiteral("部分功能未能加载，请重新安装程序");
}

void SubsystemsLoader::start(QWidget *noticeView)
{
    if (m_state != State::idle)
        return;
    m_state = State::waitingForWindow;
    m_noticeView = noticeView;
    ShellFactories::shared().setPagesPending(true);

    // The loading would take the disk and the processor from the window's
    // first moments on the screen (its first frames, the launch steps'
    // answers): it starts a little after the window shows, or after a while
    // should it never show (started minimised).
    QWindow *window = noticeView ? noticeView->window()->windowHandle() : nullptr;
    if (!window) {
        beginLoading();
        return;
    }
    if (window->isExposed()) {
        QTimer::singleShot(kAfterShownMs, this, &SubsystemsLoader::beginLoading);
        return;
    }
    m_exposedWindow = window;
    window->installEventFilter(this);
    QTimer::singleShot(kWindowWaitMs, this, &SubsystemsLoader::beginLoading);
}

bool SubsystemsLoader::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Expose && watched == m_exposedWindow
        && m_exposedWindow->isExposed()) {
        QTimer::singleShot(kAfterShownMs, this, &SubsystemsLoader::beginLoading);
    }
    return QObject::eventFilter(watched, event);
}

void SubsystemsLoader::beginLoading()
{
    if (m_state != State::waitingForWindow)
        return;
    if (m_exposedWindow)
        m_exposedWindow->removeEventFilter(this);
    m_state = State::loading;
    m_loadClock.start();
    if (qEnvironmentVariableIntValue("TALIRO_REPORT_SUBSYSTEMS_LOAD") > 0)
        startStallWatch();

    if (m_sharedContext == SharedContext::leave || QOpenGLContext::globalShareContext()) {
        loadModule();
        return;
    }
    // Made before the module loads: the web engine looks for it as it loads
    // and warns when it finds neither it nor the attribute that makes it.
    runStep([this] {
        QOpenGLContext *context = makeShareContext();
        runOnMainThread(this, [this, context] { shareContextMade(context); });
    });
}

void SubsystemsLoader::runStep(std::function<void()> work)
{
    if (m_worker)
        m_worker->wait(); // the previous step has handed over; its thread is ending
    m_worker.reset(QThread::create(std::move(work)));
    m_worker->start();
}

void SubsystemsLoader::shareContextMade(QOpenGLContext *context)
{
    if (!context) {
        // Where contexts are made on the GUI thread only, here, as the
        // application did at start; without OpenGL at all, none (the web
        // engine then draws without the GPU).
        context = new QOpenGLContext;
        context->setFormat(QSurfaceFormat::defaultFormat());
        if (!context->create()) {
            delete context;
            context = nullptr;
        }
    }
    // Kept to the end of the process: the web engine may use it while it
    // shuts down.
    if (context)
        qt_gl_set_global_share_context(context);
    loadModule();
}

void SubsystemsLoader::loadModule()
{
    runStep([this] {
        // Every symbol is bound now, on this thread: a module that does not
        // match the program fails here instead of when a page first calls in.
        QLibrary library(m_modulePath);
        library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        std::function<void()> entry;
        QString error;
        if (!library.load())
            error = library.errorString();
        else if (auto fn = reinterpret_cast<SubsystemsModule::Entry>(
                     library.resolve(SubsystemsModule::entryPoint)))
            entry = fn;
        else
            error = library.errorString();
        // The library stays loaded when `library` goes: nothing unloads it.
        runOnMainThread(this, [this, entry, error] { moduleLoaded(entry, error); });
    });
}

void SubsystemsLoader::moduleLoaded(std::function<void()> entry, const QString &error)
{
    if (entry) {
        QElapsedTimer install;
        install.start();
        entry();
        m_installMs = install.elapsed();
        m_state = State::installed;
    } else {
        consoleLog(QStringLiteral("subsystems: not loaded (%1)").arg(error));
        m_state = State::failed;
        if (m_noticeView)
            DJTipHUD::showStatus(failureNotice(), m_noticeView, 6);
    }
    m_loadMs = m_loadClock.elapsed();
    ShellFactories::shared().setPagesPending(false);
    emit finished(m_state == State::installed);
}

void SubsystemsLoader::startStallWatch()
{
    m_tick.setTimerType(Qt::PreciseTimer);
    m_tick.setInterval(5);
    m_tickClock.start();
    connect(&m_tick, &QTimer::timeout, this, [this] {
        m_longestStall = std::max(m_longestStall, m_tickClock.restart());
        // The first tick after the install counts the install too.
        if (m_loadMs < 0)
            return;
        m_tick.stop();
        if (m_state == State::installed)
            consoleLog(QStringLiteral(
                "subsystems: loaded in %1 ms, longest main-thread stall %2 ms, install %3 ms")
                           .arg(m_loadMs)
                           .arg(m_longestStall)
                           .arg(m_installMs));
    });
    m_tick.start();
}
