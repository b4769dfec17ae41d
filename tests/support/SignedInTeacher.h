#pragma once

#include "classroom-service/ClassroomService.h"
#include "classroom-service/routes/ServiceData.h"
#include "core/Preferences.h"

// The token the tests sign the teacher in with.
inline QString standInTeacherToken(const ServiceData::Teacher &teacher)
{
    return QStringLiteral("tk-") + teacher.userId;
}

// The stand-in's teacher signed in, as a login leaves the preferences: the
// id, name, teacher role ("2"), the token the stand-in issues and the
// organisation. Answers the teacher.
inline const ServiceData::Teacher &signInStandInTeacher(ClassroomService &service)
{
    const ServiceData::Teacher &teacher = ServiceData::of(service).teacher();
    Preferences &prefs = Preferences::shared();
    prefs.setValue(teacher.userId, PrefKeys::userId);
    prefs.setValue(teacher.name, PrefKeys::userName);
    prefs.setValue(QStringLiteral("2"), PrefKeys::loginUserType);
    prefs.setValue(standInTeacherToken(teacher), PrefKeys::userToken);
    prefs.setValue(teacher.orgId, PrefKeys::orgId);
    return teacher;
}
