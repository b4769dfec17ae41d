#include "api/LessonChannel.h"

#include "core/Preferences.h"

namespace LessonChannel {

namespace {
Hooks &hooks()
{
    static Hooks h;
    return h;
}
} // namespace

void setHooks(Hooks h)
{
    hooks() = std::move(h);
}

bool isChannelT(const std::optional<QString> &key)
{
    return key && key->contains(QLatin1Char('T'), Qt::CaseSensitive);
}

void choose(bool isTRTC)
{
    if (hooks().setChannel)
        hooks().setChannel(isTRTC ? QStringLiteral("T") : QStringLiteral("S"), isTRTC);
    Preferences::shared().setBool(isTRTC, PrefKeys::channelKey);
}

void applyReadLesson(const std::optional<QString> &key)
{
    if (hooks().classroomOpen && hooks().classroomOpen())
        return;
    choose(isChannelT(key));
}

} // namespace LessonChannel
