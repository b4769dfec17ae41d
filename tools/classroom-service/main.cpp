#include "classroom-service/ClassroomService.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

// The stand-in service as a program: ports from the command line or the
// TALIRO_*_PORT variables; prints the client's environment on start.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("classroom-service"));

    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption httpPort(QStringLiteral("http-port"), QStringLiteral("HTTP port."),
        QStringLiteral("port"), QStringLiteral("18080"));
    parser.addOption(httpPort);
    parser.process(app);

    ClassroomService service;
    ClassroomService::Ports ports;
    ports.http = quint16(parser.value(httpPort).toUInt());
    ports.signalling = quint16(qEnvironmentVariableIntValue("TALIRO_SIGNALLING_PORT"));
    ports.statistics = quint16(qEnvironmentVariableIntValue("TALIRO_STATISTICS_PORT"));
    if (!service.start(ports))
        return 1;

    QTextStream out(stdout);
    for (const auto &kv : service.clientEnvironment())
        out << kv.first << '=' << kv.second << '\n';
    out.flush();
    return app.exec();
}
