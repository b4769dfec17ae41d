#pragma once

#include "app/notices/DJLayerView.h"
#include "app/notices/DJTipHUD.h"
#include "contacts/ContactsLinks.h"
#include "core/Preferences.h"
#include "homework/errorbook/HistoryWindowVC.h"

#include "SignedInTeacher.h"
#include "TestSupport.h"

#include <QApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

// Signed in as the stand-in's teacher; notices shortened.
class ErrorBookFixture : public ::testing::Test
{
protected:
    StandInTest standIn;

    void SetUp() override
    {
        signInStandInTeacher(standIn.service());
        // Twenty times faster than the 1000 that TearDown restores: a two-second notice lasts 100
        // ms.
        DJTipHUD::setMillisecondsPerSecond(50);
        DJTipHUD::dismiss();
        DJLayerView::dismiss();
    }

    void TearDown() override
    {
        // Hidden windows are included, since a closed one may still await its deletion.
        for (HistoryWindow *w : detailWindows(false))
            delete w;
        ContactsLinks::setErrorBook({});
        DJTipHUD::dismiss();
        DJLayerView::dismiss();
        DJTipHUD::setMillisecondsPerSecond(1000);
    }

    // The detail windows alive (shown ones only, unless told otherwise).
    static QList<HistoryWindow *> detailWindows(bool shownOnly = true)
    {
        QList<HistoryWindow *> out;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *w = qobject_cast<HistoryWindow *>(top); w && (!shownOnly || w->isVisible()))
                out.append(w);
        }
        return out;
    }

    // The notice on screen, or "".
    static QString tipText()
    {
        DJTipHUD *tip = DJTipHUD::instance();
        return tip->displaying() && tip->label() ? tip->label()->text() : QString();
    }

    static QJsonObject parse(const char *text) { return QJsonDocument::fromJson(text).object(); }
};
