// Draws the web document viewer's native-list button into resources/images/
// (networkLeftTipLogo: a list of lines beside a folder tab).
//
// Build and run by hand when a picture changes:
//   cmake --build build --target art_draw_webdocumentart
//   QT_QPA_PLATFORM=offscreen build/tools/art/art_draw_webdocumentart resources/images

#include "art/ArtCanvas.h"

#include <QGuiApplication>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    const bool ok
        = saveRect(folder, QStringLiteral("networkLeftTipLogo"), {20, 15}, [](QPainter &p) {
              const QColor c(230, 232, 236);
              p.setPen(QPen(c, 1.4, Qt::SolidLine, Qt::RoundCap));
              for (int i = 0; i < 3; ++i) {
                  p.drawPoint(QPointF(3, 3.5 + i * 4));
                  p.drawLine(QPointF(6.5, 3.5 + i * 4), QPointF(17, 3.5 + i * 4));
              }
          });
    return ok ? 0 : 1;
}
