/*
 * Holds one process-wide table that turns a sticker's display name into its image name. The first
 * call to shared() builds it, the constructor fills it, and callers then read the public hash
 * directly.
 */
#include "core/StickerCollect.h"

StickerCollect &StickerCollect::shared()
{
    // Built on first use and kept until the program exits; every caller gets the same instance, so
    // a change to the hash is seen by all of them.
    static StickerCollect instance;
    return instance;
}

StickerCollect::StickerCollect()
{
    // Keys are matched as exact text, so a lookup needs the display name unchanged: "嗨" gives
    // "kvx-hi", and with it ":/gifs/kvx-hi.gif". QHash keeps no order, so the sequence written
    // here does not survive into iteration.
    kvxStickersDic = {
        {QStringLiteral("100分"), QStringLiteral("kvx-100")},
        {QStringLiteral("白眼"), QStringLiteral("kvx-hate")},
        {QStringLiteral("表情"), QStringLiteral("kvx-emotion")},
        {QStringLiteral("哈哈"), QStringLiteral("kvx-haha")},
        {QStringLiteral("嗨"), QStringLiteral("kvx-hi")},
        {QStringLiteral("欢迎"), QStringLiteral("kvx-welcome")},
        {QStringLiteral("记下来"), QStringLiteral("kvx-takedown")},
        {QStringLiteral("加油"), QStringLiteral("kvx-comeon")},
        {QStringLiteral("静静呆着"), QStringLiteral("kvx-silent")},
        {QStringLiteral("举个例子"), QStringLiteral("kvx-example")},
        {QStringLiteral("开心"), QStringLiteral("kvx-happy")},
        {QStringLiteral("困"), QStringLiteral("kvx-tired")},
        {QStringLiteral("嗯嗯"), QStringLiteral("kvx-enen")},
        {QStringLiteral("你好棒"), QStringLiteral("kvx-youAreGreat")},
        {QStringLiteral("欠教育"), QStringLiteral("kvx-needToBB")},
        {QStringLiteral("送你花"), QStringLiteral("kvx-sendFlower")},
        {QStringLiteral("我爱学习"), QStringLiteral("kvx-iLoveStudy")},
        {QStringLiteral("谢谢"), QStringLiteral("kvx-thankyou")},
        {QStringLiteral("辛苦了"), QStringLiteral("kvx-thanksForYourHelp")},
        {QStringLiteral("疑问"), QStringLiteral("kvx-doubt")},
        {QStringLiteral("拥抱"), QStringLiteral("kvx-embrace")},
        {QStringLiteral("扎心"), QStringLiteral("kvx-heartBreak")},
        {QStringLiteral("重点来了"), QStringLiteral("kvx-keyPoint")},
        {QStringLiteral("yes-sir"), QStringLiteral("kvx-yesSir")},
    };
}
