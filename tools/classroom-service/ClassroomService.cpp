/*
 * Joins an HTTP, a statistics and a signalling server into one service on loopback and works out
 * the environment that leads a client to them. The constructor registers the routes and gives the
 * signalling server its callbacks before start opens a port, so the first request finds them in
 * place. The client's addresses are built from the ports the servers really got, so they are of
 * use only after start has returned true.
 */
#include "classroom-service/ClassroomService.h"

#include "classroom-service/media/StandInMedia.h"
#include "classroom-service/routes/Routes.h"
#include "classroom-service/routes/SlidePlayer.h"
#include "classroom-service/routes/TeachingFiles.h"
#include "classroom-service/signalling/SignallingStore.h"
#include "classroom-service/signalling/StandInLecture.h"
#include "classroom-service/storage/StandInDatabase.h"

#include <QTextStream>

ClassroomService::ClassroomService(QObject *parent)
    : QObject(parent)
    , m_http(this)
    , m_signalling(this)
{
    registerAllRoutes(*this);
    // The callback asks for httpBase() each time it runs, because the port is still 0 while the
    // constructor runs.
    m_signalling.setDocumentFiller([this](ProtoMsg::DocumentControl &control) {
        return TeachingFiles::fillDocument(control, httpBase());
    });
    m_signalling.setLectureFiller(&StandInLecture::filled);
    m_signalling.setSlideStepper(&SlidePlayer::step);
}

// Defined here, where SignallingStore is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
ClassroomService::~ClassroomService() = default;

// Stops at the first port that fails; servers opened before it stay open. The messages show the
// port asked for, which is 0 when any free one would do.
bool ClassroomService::start(const Ports &ports)
{
    m_httpPort = m_http.listen(QHostAddress::LocalHost, ports.http);
    if (m_httpPort == 0) {
        QTextStream(stderr) << "classroom-service: cannot listen for HTTP on port " << ports.http
                            << "\n";
        return false;
    }
    if (m_statistics.listen(QHostAddress::LocalHost, ports.statistics) == 0) {
        QTextStream(stderr) << "classroom-service: cannot listen for statistics on port "
                            << ports.statistics << "\n";
        return false;
    }
    if (m_signalling.listen(QHostAddress::LocalHost, ports.signalling) == 0) {
        QTextStream(stderr) << "classroom-service: cannot listen for signalling on port "
                            << ports.signalling << "\n";
        return false;
    }
    return true;
}

bool ClassroomService::keepRoomsOnDisk()
{
    auto store = std::make_unique<SignallingStore>(StandInDatabase::of(*this));
    if (!store->isReady())
        return false;
    // The signalling server gets a plain pointer, so m_store must keep the object alive. A store
    // that is not ready is dropped before this, and the rooms go on as they were.
    m_store = std::move(store);
    m_signalling.setStore(m_store.get());
    return true;
}

QString ClassroomService::httpBase() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_httpPort);
}

QList<QPair<QByteArray, QByteArray>> ClassroomService::clientEnvironment() const
{
    const QByteArray base = httpBase().toUtf8();
    QList<QPair<QByteArray, QByteArray>> environment {
        {"TALIRO_API_BASE", base},
        {"TALIRO_DOWNLOAD_BASE", base + "download/"},
        {"TALIRO_OSS_ENDPOINT", base + "oss"},
        {"TALIRO_UPLOAD_ENDPOINT", base + "upload"},
        {"TALIRO_IM_ENDPOINT", base + "im"},
        {"TALIRO_WEB_BASE", base + "web/"},
        {"TALIRO_SIGNALLING_HOST", "127.0.0.1"},
        {"TALIRO_STATISTICS_PORT", QByteArray::number(statisticsPort())},
        {"TALIRO_SIGNALLING_PORT", QByteArray::number(signallingPort())},
    };
    const auto *media = findChild<StandInMedia *>(QString(), Qt::FindDirectChildrenOnly);
    if (media && media->isRunning()) {
        environment.append({"TALIRO_MEDIA_URL", media->url().toUtf8()});
        environment.append({"TALIRO_MEDIA_ICE_ADDRESS", media->iceAddress().toUtf8()});
    } else {
        // No media service: the client is refused here rather than reaching
        // for the production one.
        environment.append({"TALIRO_MEDIA_URL",
            QByteArrayLiteral("ws://127.0.0.1:") + QByteArray::number(m_httpPort)
                + "/media-unavailable"});
    }
    return environment;
}

void ClassroomService::exportClientEnvironment() const
{
    // Changes this process's own environment, which programs started later inherit, so it must run
    // before the client reads its settings.
    for (const auto &kv : clientEnvironment())
        qputenv(kv.first.constData(), kv.second);
}
