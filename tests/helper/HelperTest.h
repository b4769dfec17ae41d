#pragma once

// A helper program's test: the helpers talk with the classroom over the
// session bus, so without one the test is skipped.
#include "RealMediaTest.h"

#include <QDBusConnection>

template<class Base> class HelperTest : public Base
{
protected:
    HelperTest()
        : Base("helper")
    {
    }
    QString missingPrerequisite() const override
    {
        if (QDBusConnection::sessionBus().isConnected())
            return {};
        return QStringLiteral("no private session bus");
    }
};
