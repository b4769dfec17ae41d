#pragma once

// A scripted student in a stand-in's room. Header only: the tests that use it
// link the stand-in themselves.

#include "TestSupport.h"
#include "classroom-service/signalling/SignallingStudent.h"

#include <gtest/gtest.h>
#include <memory>

// A login for a member of `classId` whose shown name is its id.
inline SignallingStudent::Login memberLogin(
    const QString &uId, const QString &classId, qint32 memType = 1)
{
    SignallingStudent::Login login;
    login.uId = uId;
    login.memName = uId;
    login.classId = classId;
    login.memType = memType;
    return login;
}

// Connects `student` to the stand-in's signalling at `port`; true once the
// room has it.
inline bool enterRoom(SignallingStudent &student, quint16 port)
{
    student.connectToServer(port);
    return waitUntil([&] { return student.hasEntered(); });
}

// The student connected to the stand-in's signalling at `port`; the test
// fails (and goes on with the student) when the room does not take it.
inline std::unique_ptr<SignallingStudent> enteredStudent(
    quint16 port, const SignallingStudent::Login &login)
{
    auto s = std::make_unique<SignallingStudent>(login);
    EXPECT_TRUE(enterRoom(*s, port)) << qPrintable(login.uId);
    return s;
}
