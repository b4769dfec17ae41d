#include "SettingsTestSupport.h"

#include "classroom-service/ClassroomService.h"
#include "classroom-service/routes/StandInAccounts.h"
#include "core/Preferences.h"

void signInTeacher(ClassroomService &service)
{
    StandInAccounts &accounts = StandInAccounts::of(service);
    StandInAccounts::Account *a = accounts.byAccount(QStringLiteral("teacher01"));
    Preferences &p = Preferences::shared();
    p.setValue(accounts.issueToken(*a), PrefKeys::userToken);
    p.setValue(a->userId, PrefKeys::userId);
    p.setValue(a->name, PrefKeys::userName);
    p.setValue(a->orgId, PrefKeys::orgId);
}
