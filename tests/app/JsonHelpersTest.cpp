// The JSON text the pages post, read as a dictionary.
#include "core/JsonHelpers.h"

#include <gtest/gtest.h>

TEST(JsonHelpers, OnlyATopLevelObjectGivesADictionary)
{
    struct Case
    {
        const char *text;
        bool dictionary;
    };
    // Valid JSON of another kind and broken text give the same answer, no value. An empty object
    // still counts as a dictionary, so callers can tell it from a failure.
    const Case cases[] = {
        {R"({"type":"cdtimer_start","param":"0,5,0,0"})", true},
        {"{}", true},
        {"[1,2]", false},
        {"\"text\"", false},
        {"12", false},
        {"", false},
        {"{\"a\":", false},
        {"not json", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseJSONDictionary(QString::fromUtf8(c.text)).has_value(), c.dictionary)
            << c.text;
}

TEST(JsonHelpers, ValuesKeepTheirKindAndNonAsciiText)
{
    const auto d = parseJSONDictionary(
        QStringLiteral(R"({"param":"计时 5分","n":3,"on":true,"list":[1],"o":{"k":null}})"));
    // Stops here on a failed parse, because the lines below dereference the optional.
    ASSERT_TRUE(d);
    EXPECT_EQ(d->value("param").typeId(), QMetaType::QString);
    EXPECT_EQ(d->value("param").toString(), QStringLiteral("计时 5分"));
    EXPECT_EQ(d->value("n").toInt(), 3);
    EXPECT_EQ(d->value("on").typeId(), QMetaType::Bool);
    EXPECT_EQ(d->value("list").toList().size(), 1);
    // A null member stays in the map as an entry, so contains tells it from a key that was never
    // sent.
    EXPECT_TRUE(d->value("o").toMap().contains("k"));
}
