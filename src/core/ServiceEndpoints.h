#pragma once

#include <QString>
#include <QUrl>

// Every address of an outside service, in one place. Each has a production
// default and an environment variable that overrides it, so that tests and
// scripts/run can point the client at the local stand-in service.
//
//   TALIRO_API_BASE         HTTP API base (ends in "/")
//   TALIRO_DOWNLOAD_BASE    download host: version file, layout configuration
//   TALIRO_SIGNALLING_HOST  classroom signalling server
//   TALIRO_SIGNALLING_PORT  its port (11236)
//   TALIRO_STATISTICS_PORT  statistics server port (11235), same host
//   TALIRO_OSS_ENDPOINT     object storage for crash reports and logs
//   TALIRO_UPLOAD_ENDPOINT  upload service for avatars
//   TALIRO_IM_ENDPOINT      instant-messaging service
//   TALIRO_WEB_BASE         web pages shown in the program (ends in "/")
//   TALIRO_MEDIA_URL        classroom media service (WebSocket address)
//
// Any thread (reads the environment each call; values are small).
namespace ServiceEndpoints {
QString apiBase();
QString apiHostPlainHttp(); // the API host over plain http, root
QString downloadBase();
QString signallingHost();
quint16 signallingPort();
quint16 statisticsPort();
QString ossEndpoint();
QString uploadEndpoint();
QString imEndpoint();
QString webBase();
QString mediaUrl();

// The web hosts that the request layer's page addresses are built from.
QString makerWebBase();
QString clientWebBase();
QString lectureBase();
QString officeViewerBase(); // no trailing "/"
QString clientWebDevBase();

// An address that may be handed to the network or the browser as it came
// from outside: valid, http or https, with a host.
bool isWebAddress(const QUrl &url);
} // namespace ServiceEndpoints
