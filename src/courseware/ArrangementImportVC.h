#pragma once

#include "courseware/model/DocuModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <optional>

class ArrangementImportVC;
class BaseWindowView;
class QWebEngineView;
class QWidget;
class WebScriptBridge;

// The classroom's side of the import page.
class ArrangeMentImportDelegate
{
public:
    virtual ~ArrangeMentImportDelegate() = default;
    // The page is done and has taken itself off the board.
    virtual void importPageFinished(ArrangementImportVC &) { }
};

// The service's page on which the teacher imports learning material into the
// lesson, over the whole documents area, for the teacher alone. A dark cover
// hides it until it has first loaded; the page's "openNextCW" takes it off
// the board, where it waits to be shown again as it was.
//
// Main thread.
class ArrangementImportVC : public QObject
{
    Q_OBJECT
public:
    // The controller lives as long as its view.
    ArrangementImportVC();

    std::optional<QString> cid;
    DocuModelPtr docuModel = std::make_shared<DocuModel>();
    ArrangeMentImportDelegate *delegate = nullptr;

    BaseWindowView *view() const { return m_view; }
    QWidget *blackBagView() const { return m_cover; }
    QWebEngineView *wkView() const { return m_web; }
    // The controller of an import page's view, or none.
    static ArrangementImportVC *controllerOf(QWidget *view);

    // The page's address: the import base, "?" and the document's query.
    static QString importAddress(const DocuModel *document);
    void loadImportPage(const DocuModelPtr &document);
    // A message the page posted to one of its handlers.
    void handleScriptMessage(const QString &name, const QVariant &body);

private:
    QPointer<BaseWindowView> m_view;
    QWidget *m_cover = nullptr;
    QWebEngineView *m_web = nullptr;
    WebScriptBridge *m_bridge = nullptr;
    QTimer m_timeout;
};
