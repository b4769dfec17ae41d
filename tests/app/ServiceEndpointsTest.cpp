#include "ServiceEndpoints.h"

#include <gtest/gtest.h>

TEST(ServiceEndpoints, EnvironmentOverridesDefaults)
{
    qunsetenv("TALIRO_SIGNALLING_PORT");
    qunsetenv("TALIRO_STATISTICS_PORT");
    EXPECT_EQ(ServiceEndpoints::signallingPort(), 11236);
    EXPECT_EQ(ServiceEndpoints::statisticsPort(), 11235);

    qputenv("TALIRO_API_BASE", "http://127.0.0.1:9/api");
    qputenv("TALIRO_SIGNALLING_PORT", "4000");
    qputenv("TALIRO_STATISTICS_PORT", "not-a-port");
    EXPECT_EQ(ServiceEndpoints::apiBase(), QStringLiteral("http://127.0.0.1:9/api/"));
    EXPECT_EQ(ServiceEndpoints::apiHostPlainHttp(), QStringLiteral("http://127.0.0.1:9/api/"));
    EXPECT_EQ(ServiceEndpoints::signallingPort(), 4000);
    EXPECT_EQ(ServiceEndpoints::statisticsPort(), 11235);
    qunsetenv("TALIRO_API_BASE");
    qunsetenv("TALIRO_SIGNALLING_PORT");
    qunsetenv("TALIRO_STATISTICS_PORT");
    EXPECT_TRUE(ServiceEndpoints::apiBase().startsWith(QStringLiteral("https://")));
}
