#pragma once

#include <QImage>
#include <QSet>
#include <QString>
#include <functional>

class QObject;

// The senders' avatars a painter shows: each address fetched once, a failed
// one never again.
//
// Main thread.
class AvatarLoads
{
public:
    // The loaded picture, else a null image (a load starts when none runs;
    // ended(address) follows when it ends, failed or not, while context
    // lives). An address that is no absolute URL is never loaded.
    QImage image(
        const QString &address, QObject *context, std::function<void(const QString &)> ended);

private:
    QSet<QString> m_pending;
    QSet<QString> m_failed;
};
