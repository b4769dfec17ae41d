#include "core/Log.h"

#include <gtest/gtest.h>

struct MaskCase
{
    const char *in;
    const char *out;
};

TEST(Log, MaskSecretsHidesTokensPasswordsAndSignatures)
{
    const MaskCase cases[] = {
        {"GET https://h/a?access_token=abc.def&userId=7",
            "GET https://h/a?access_token=***&userId=7"},
        {"password=p%40ss&account=t1", "password=***&account=t1"},
        {"{\"userToken\":\"tok\",\"name\":\"x\"}", "{\"userToken\":\"***\",\"name\":\"x\"}"},
        {"{\"sig\": \"s\\\"ig\", \"n\": 1}", "{\"sig\":\"***\", \"n\": 1}"},
        {"Authorization: OSS id:signature", "Authorization: ***"},
        {"userSig=xyz", "userSig=***"},
        // Signed object-storage addresses.
        {"https://b.oss/k?OSSAccessKeyId=id&Expires=9&Signature=a%2Bb&security-token=st",
            "https://b.oss/k?OSSAccessKeyId=id&Expires=9&Signature=***&security-token=***"},
        // Names that merely end in a secret word are not secrets.
        {"mytoken_count=3", "mytoken_count=3"},
        {"nothing to hide here", "nothing to hide here"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(maskSecrets(QString::fromUtf8(c.in)).toStdString(), std::string(c.out)) << c.in;
}

TEST(Log, MaskSecretsCoversEverySpellingOfASecretKey)
{
    const MaskCase cases[] = {
        // Protobuf text form, as printed messages appear on the console.
        {"uId: \"u1\" token: \"abc\" memType: 1", "uId: \"u1\" token: \"***\" memType: 1"},
        // Printed Qt maps.
        {"QMap((\"token\", QVariant(QString, \"abc\"))(\"userId\", QVariant(QString, \"u1\")))",
            "QMap((\"token\", QVariant(QString, \"***\"))(\"userId\", QVariant(QString, "
            "\"u1\")))"},
        {"QMap((\"password\", \"p w\")(\"name\", \"x\"))",
            "QMap((\"password\", \"***\")(\"name\", \"x\"))"},
        // Capitalised names in queries.
        {"a?Token=abc&AccessToken=def&x=1", "a?Token=***&AccessToken=***&x=1"},
        // Headers run to the end of their line.
        {"X-Auth-Token: abc def\nnext: 1", "X-Auth-Token: ***\nnext: 1"},
        {"headers: Authorization: Bearer abc.def", "headers: Authorization: ***"},
        // Percent-encoded queries, inside another address.
        {"u=https%3A%2F%2Fh%2Fa%3Faccess_token%3Dabc%26x%3D1",
            "u=https%3A%2F%2Fh%2Fa%3Faccess_token%3D***%26x%3D1"},
        {"%22rtcToken%22%3A%22abc%22", "%22rtcToken%22%3A%22***%22"},
        // JSON, plain and escaped inside a string.
        {"{\"rtcToken\":\"abc\",\"oauthClientSecret\": \"s\"}",
            "{\"rtcToken\":\"***\",\"oauthClientSecret\":\"***\"}"},
        {"{\\\"imSig\\\":\\\"abc\\\"}", "{\\\"imSig\\\":\\\"***\\\"}"},
        {"{\"sig\": 12345, \"n\": 2}", "{\"sig\": ***, \"n\": 2}"},
        // Spaces around the equals sign; single quotes.
        {"password = x and more", "password = *** and more"},
        {"{'client_secret': 'abc'}", "{'client_secret': '***'}"},
        // Case does not matter; an id of a signature is one too.
        {"ACCESS_TOKEN=abc SECRET=def", "ACCESS_TOKEN=*** SECRET=***"},
        {"kTXYSigId=123&usersig=abc", "kTXYSigId=***&usersig=***"},
        {"newPwd=a&passwd=b", "newPwd=***&passwd=***"},
        // Ordinary words that merely contain the letters stay.
        {"design=blue signal: weak assign=1", "design=blue signal: weak assign=1"},
        {"tokenExpiry=3600&token_count=2", "tokenExpiry=3600&token_count=2"},
        {"socket connected to 127.0.0.1:11236", "socket connected to 127.0.0.1:11236"},
        {"时间: 12:30 信号: 良好", "时间: 12:30 信号: 良好"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(maskSecrets(QString::fromUtf8(c.in)).toStdString(), std::string(c.out)) << c.in;
}

// A request's name that fetches or changes a secret is no secret: the line
// it starts is shown whole, while a secret inside that line still is hidden.
TEST(Log, MaskSecretsLeavesRequestNamesAndHidesWhatTheyCarry)
{
    const MaskCase cases[] = {
        {"getUserSig: no stored user", "getUserSig: no stored user"},
        {"getOssStsToken: no stored user", "getOssStsToken: no stored user"},
        {"getUserSig failed: 500 internal error", "getUserSig failed: 500 internal error"},
        {"resetPassword: code sent", "resetPassword: code sent"},
        // What the request carries keeps its own key and stays hidden.
        {"getUserSig: {\"sig\":\"eJyrVkrxCdYrLkksSVWyUrJRqgUAO4gFZA\"}",
            "getUserSig: {\"sig\":\"***\"}"},
        {"fetchToken: GET https://h/a?access_token=abc&x=1",
            "fetchToken: GET https://h/a?access_token=***&x=1"},
        // Still secrets: the value itself, and tokens named after what they do.
        {"userSig: eJyrVkrxCdYrLkksSVWyUrJRqgUAO4gFZA", "userSig: ***"},
        {"refreshToken=abc&requestToken=def", "refreshToken=***&requestToken=***"},
        {"getter_sig=abc", "getter_sig=***"},
        // Only a bare name opening its line tells a story.
        {"setPassword=abc", "setPassword=***"},
        {"{\"changePassword\":\"abc\"}", "{\"changePassword\":\"***\"}"},
        {"user 5 resetPassword: abc", "user 5 resetPassword: ***"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(maskSecrets(QString::fromUtf8(c.in)).toStdString(), std::string(c.out)) << c.in;
}
