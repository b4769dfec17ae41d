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
