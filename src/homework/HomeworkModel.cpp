/*
 * Ties a registry record to its homework window, passing layout and teardown on while the window
 * exists and deleting it with the record.
 */
#include "homework/HomeworkModel.h"

#include "homework/HomeworkVC.h"

HomeworkModel::~HomeworkModel()
{
    // The pointer is null if the window has already been destroyed, and deleting null does
    // nothing.
    delete homeworkVC.data();
}

void HomeworkModel::relayoutWindow()
{
    if (homeworkVC)
        homeworkVC->refitWindow();
}

void HomeworkModel::teardownWindow()
{
    if (homeworkVC)
        homeworkVC->teardown();
}

// A record of another kind under the same key fails the cast and gives null as well.
std::shared_ptr<HomeworkModel> HomeworkModel::find(const QString &cid)
{
    return std::dynamic_pointer_cast<HomeworkModel>(
        DocumentManager::shared().homeworkList.value(cid));
}
