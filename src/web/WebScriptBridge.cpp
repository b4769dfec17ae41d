/*
 * Connects a page's script to C++ handlers over a web channel. The constructor publishes the
 * bridge on the channel and injects one script, the channel client followed by the shim, which
 * turns postMessage() into a call of post(). There the page's origin is checked, then the handler
 * is looked up by name and run. A name without a handler at that moment is logged and its message
 * dropped, so handlers have to be added before the page posts.
 */
#include "web/WebScriptBridge.h"

#include "core/Log.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {
// Every handler name answers: the page may post under names we register
// later. A message posted before the channel is up waits in a queue.
const char *kShim = R"js(
(function () {
  if (window.webkit && window.webkit.__taliro) return;
  var queue = [];
  var bridge = null;
  function send(name, body) {
    var json = JSON.stringify({ body: body === undefined ? null : body });
    if (bridge) bridge.post(String(name), json); else queue.push([String(name), json]);
  }
  var handlers = new Proxy({}, {
    get: function (target, name) {
      if (typeof name !== 'string') return undefined;
      return { postMessage: function (body) { send(name, body); } };
    }
  });
  window.webkit = window.webkit || {};
  window.webkit.messageHandlers = handlers;
  window.webkit.__taliro = true;
  function connect() {
    new QWebChannel(qt.webChannelTransport, function (channel) {
      bridge = channel.objects.taliroScriptBridge;
      queue.forEach(function (m) { bridge.post(m[0], m[1]); });
      queue = [];
    });
  }
  if (typeof qt !== 'undefined' && qt.webChannelTransport) connect();
  else document.addEventListener('DOMContentLoaded', connect);
})();
)js";

QString channelScript()
{
    // This client defines the QWebChannel the shim constructs, so it goes first in the injected
    // source.
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}
} // namespace

WebScriptBridge::WebScriptBridge(QWebEnginePage *page, QObject *parent)
    : QObject(parent ? parent : page)
{
    m_page = page;
    m_channel = new QWebChannel(this);
    // The shim looks the bridge up as channel.objects.taliroScriptBridge, so the two names must
    // stay equal.
    m_channel->registerObject(QStringLiteral("taliroScriptBridge"), this);
    page->setWebChannel(m_channel);
    QWebEngineScript script;
    script.setName(QStringLiteral("taliroScriptBridge"));
    // Runs before the page's own scripts, which may post while the document loads; in the main
    // world they see the same window.webkit.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(channelScript() + QString::fromUtf8(kShim));
    page->scripts().insert(script);
}

void WebScriptBridge::addScriptMessageHandler(const QString &name, Handler handler)
{
    m_handlers.insert(name, std::move(handler));
}

void WebScriptBridge::removeScriptMessageHandler(const QString &name)
{
    m_handlers.remove(name);
}

namespace {
QUrl originOf(const QUrl &url)
{
    QUrl origin;
    origin.setScheme(url.scheme().toLower());
    origin.setHost(url.host().toLower());
    // The default port is written out, so an https address without a port equals the same host
    // with :443.
    origin.setPort(url.port(url.scheme() == QLatin1String("https") ? 443 : 80));
    return origin;
}
} // namespace

void WebScriptBridge::setTrustedOrigin(const QUrl &address)
{
    m_trustedOrigin = address.isValid() ? originOf(address) : QUrl();
}

bool WebScriptBridge::isTrusted() const
{
    if (m_trustedOrigin.isEmpty())
        return true;
    // Compared at each message, since the page may have navigated; once the page is gone nothing
    // matches.
    return m_page && originOf(m_page->url()) == m_trustedOrigin;
}

void WebScriptBridge::post(const QString &name, const QString &json)
{
    if (!isTrusted()) {
        consoleLog(QStringLiteral("script message from another origin dropped: ") + name);
        return;
    }
    const auto it = m_handlers.constFind(name);
    if (it == m_handlers.cend() || !*it) {
        consoleLog(QStringLiteral("no script handler for ") + name);
        return;
    }
    // The shim wraps the value: postMessage(5) arrives as {"body":5} and the handler gets 5. Text
    // that isn't a JSON object gives an invalid QVariant.
    const QJsonObject wrapped = QJsonDocument::fromJson(json.toUtf8()).object();
    // A copy runs: a handler may remove itself (a page closing its dialog).
    const Handler handler = *it;
    handler(wrapped.value(QStringLiteral("body")).toVariant());
}
