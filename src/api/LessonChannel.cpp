/*
 * Turns a lesson's key into channel T or S and passes the choice to the installed hook and the
 * stored preference, leaving both alone while a classroom is open.
 */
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

QString switchUnknownText()
{
    return QStringLiteral("通道是否已切换待确认");
}

QString switchLearntText(bool chosen, bool held)
{
    const QString name = held ? QStringLiteral("通道T") : QStringLiteral("通道S");
    // Asked for T (true) while S is held (false): the flags differ, so the text reports failure
    // and names 通道S.
    return chosen == held ? QStringLiteral("切换成功，当前为") + name
                          : QStringLiteral("切换失败，当前仍为") + name;
}

} // namespace LessonChannel
