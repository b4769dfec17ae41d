#pragma once

#include "api/HttpHandler.h"
#include "app/controls/TextLabel.h"
#include "app/notices/DJLayerView.h"
#include "app/notices/DJTipHUD.h"
#include "contacts/ClassGroupAdapter.h"
#include "contacts/ContactsLinks.h"
#include "contacts/StudentListTableAdapter.h"
#include "contacts/StudentListViews.h"
#include "contacts/StudentsVC.h"
#include "contacts/TeacherOrgAdapter.h"
#include "core/Preferences.h"

#include "RequestsAnswered.h"
#include "SignedInTeacher.h"
#include "TestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

// The contacts tab against the stand-in, signed in as its teacher.
class ContactsFixture : public ::testing::Test
{
protected:
    StandInTest standIn;
    // Turns null if the page is destroyed elsewhere, so the delete in TearDown is harmless then,
    // and also when openPage was never called.
    QPointer<StudentsVC> page;

    void SetUp() override
    {
        signInStandInTeacher(standIn.service());
        DJTipHUD::dismiss();
        DJLayerView::dismiss();
    }

    void TearDown() override
    {
        // A request still on its way when the program ends is left inside
        // Qt's network thread.
        EXPECT_TRUE(requestsAnswered());
        delete page;
        ContactsLinks::setHooks({});
        DJTipHUD::dismiss();
        DJLayerView::dismiss();
    }

    // The page, its three first loads arrived.
    StudentsVC *openPage()
    {
        page = new StudentsVC;
        page->resize(1022, 670);
        page->show();
        // A gtest ASSERT can't be used in a function that returns a value, so a timeout is
        // recorded as a failure and the page is still returned.
        EXPECT_TRUE(waitUntil([this] {
            return !page->studentArr.isEmpty() && !page->classGroupArr.isEmpty()
                && !page->treeAdapter()->items.empty();
        }));
        return page;
    }

    int requestsTo(const QString &path)
    {
        return int(standIn.service().http().requestsTo(path).size());
    }

    void type(const QString &text)
    {
        page->searchBar()->setText(text);
        page->controlTextDidChange();
    }

    QStringList names(const QList<StudentModelPtr> &list) const
    {
        QStringList out;
        for (const auto &s : list)
            out.append(s->name);
        return out;
    }

    // The notice on screen, or "".
    static QString tipText()
    {
        DJTipHUD *tip = DJTipHUD::instance();
        // Checks displaying first, so the text of a dismissed notice is not reported.
        return tip->displaying() && tip->label() ? tip->label()->text() : QString();
    }

    bool overlayShown() const { return DJLayerView::instance()->isShowing(); }
};
