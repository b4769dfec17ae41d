/*
 * Checks that addresses and ports come from environment variables when these hold usable values
 * and from defaults otherwise, and that only http and https addresses with a host count as web
 * addresses. The environment belongs to the whole process, so the first test unsets what it has
 * set.
 */
#include "core/ServiceEndpoints.h"

#include <gtest/gtest.h>

TEST(ServiceEndpoints, EnvironmentOverridesDefaults)
{
    // Values inherited from the shell would hide the defaults checked next.
    qunsetenv("TALIRO_SIGNALLING_PORT");
    qunsetenv("TALIRO_STATISTICS_PORT");
    EXPECT_EQ(ServiceEndpoints::signallingPort(), 11236);
    EXPECT_EQ(ServiceEndpoints::statisticsPort(), 11235);

    qputenv("TALIRO_API_BASE", "http://127.0.0.1:9/api");
    qputenv("TALIRO_SIGNALLING_PORT", "4000");
    qputenv("TALIRO_STATISTICS_PORT", "not-a-port");
    // The base was set without a closing slash and must come back with one.
    EXPECT_EQ(ServiceEndpoints::apiBase(), QStringLiteral("http://127.0.0.1:9/api/"));
    EXPECT_EQ(ServiceEndpoints::apiHostPlainHttp(), QStringLiteral("http://127.0.0.1:9/api/"));
    EXPECT_EQ(ServiceEndpoints::signallingPort(), 4000);
    EXPECT_EQ(ServiceEndpoints::statisticsPort(), 11235);
    qunsetenv("TALIRO_API_BASE");
    qunsetenv("TALIRO_SIGNALLING_PORT");
    qunsetenv("TALIRO_STATISTICS_PORT");
    EXPECT_TRUE(ServiceEndpoints::apiBase().startsWith(QStringLiteral("https://")));
}

TEST(ServiceEndpoints, OnlyWebAddressesFromOutside)
{
    const std::pair<const char *, bool> cases[] = {
        {"https://download.example/a.tar.gz", true},
        {"HTTP://127.0.0.1:8080/x", true},
        {"file:///bin/sh", false},
        {"javascript:alert(1)", false},
        {"ftp://host/x", false},
        {"https://", false},
        {"/relative/path", false},
        {"", false},
    };
    for (const auto &[text, ok] : cases)
        EXPECT_EQ(
            ServiceEndpoints::isWebAddress(QUrl(QString::fromLatin1(text), QUrl::StrictMode)), ok)
            << text;
}
