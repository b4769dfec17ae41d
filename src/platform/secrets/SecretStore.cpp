/*
 * Stores secrets by key, either in the system keychain through QtKeychain or in memory, with one
 * shared store for the program. Results arrive through callbacks: a keychain job reports when it
 * finishes, and the memory store puts its answer off to the event loop so that it behaves alike.
 * Both rely on the application object, which must exist before a store is used.
 */
#include "platform/secrets/SecretStore.h"

#include <QCoreApplication>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace {

// Hands out the slot itself, so shared() can fill it and setShared() can replace its content.
std::unique_ptr<SecretStore> &installed()
{
    static std::unique_ptr<SecretStore> store;
    return store;
}

// A zero timer runs the function from the event loop, after the caller has returned.
void later(std::function<void()> fn)
{
    QTimer::singleShot(0, QCoreApplication::instance(), std::move(fn));
}

// A keychain job for `key` that deletes itself once finished and never falls
// back to storing the secret in the clear.
template<typename Job> Job *keychainJob(const QString &service, const QString &key)
{
    // The parent is the application and not the store, so a running job outlives a store that is
    // replaced.
    auto *job = new Job(service, QCoreApplication::instance());
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

} // namespace

SecretStore &SecretStore::shared()
{
    auto &store = installed();
    // Also true after setShared() was given null, so the next call brings back the keychain store.
    if (!store)
        store = std::make_unique<KeychainSecretStore>();
    return *store;
}

void SecretStore::setShared(std::unique_ptr<SecretStore> store)
{
    // Destroys the previous store, so a reference taken from shared() earlier must not be used
    // after this.
    installed() = std::move(store);
}

KeychainSecretStore::KeychainSecretStore(QString service)
    : m_service(std::move(service))
{
}

void KeychainSecretStore::read(const QString &key, ReadDone done)
{
    auto *job = keychainJob<QKeychain::ReadPasswordJob>(m_service, key);
    QObject::connect(job, &QKeychain::Job::finished, [done](QKeychain::Job *j) {
        auto *r = static_cast<QKeychain::ReadPasswordJob *>(j);
        // A key with nothing stored counts as a failure here, unlike in remove().
        const bool ok = r->error() == QKeychain::NoError;
        if (done)
            done(ok, ok ? r->textData() : QString());
    });
    job->start();
}

void KeychainSecretStore::write(const QString &key, const QString &secret, WriteDone done)
{
    auto *job = keychainJob<QKeychain::WritePasswordJob>(m_service, key);
    job->setTextData(secret);
    QObject::connect(job, &QKeychain::Job::finished, [done](QKeychain::Job *j) {
        if (done)
            done(j->error() == QKeychain::NoError);
    });
    job->start();
}

void KeychainSecretStore::remove(const QString &key, WriteDone done)
{
    auto *job = keychainJob<QKeychain::DeletePasswordJob>(m_service, key);
    QObject::connect(job, &QKeychain::Job::finished, [done](QKeychain::Job *j) {
        // Nothing stored under the key is as good as removed.
        if (done)
            done(j->error() == QKeychain::NoError || j->error() == QKeychain::EntryNotFound);
    });
    job->start();
}

void KeychainSecretStore::probe(ProbeDone done)
{
    // A key never written: a store that answers says it holds nothing.
    auto *job = keychainJob<QKeychain::ReadPasswordJob>(m_service, QStringLiteral("probe"));
    // Asks whether the keychain works, not whether the key exists: EntryNotFound gives true,
    // NoBackendAvailable gives false.
    QObject::connect(job, &QKeychain::Job::finished, [done](QKeychain::Job *j) {
        const QKeychain::Error e = j->error();
        if (done)
            done(e != QKeychain::NoBackendAvailable && e != QKeychain::NotImplemented
                && e != QKeychain::OtherError);
    });
    job->start();
}

void MemorySecretStore::read(const QString &key, ReadDone done)
{
    // The outcome is settled now, so a write made before the callback runs does not change it.
    const bool ok = m_available && m_secrets.contains(key);
    const QString secret = ok ? m_secrets.value(key) : QString();
    later([done, ok, secret] {
        if (done)
            done(ok, secret);
    });
}

void MemorySecretStore::write(const QString &key, const QString &secret, WriteDone done)
{
    if (m_available)
        m_secrets.insert(key, secret);
    // The flag is copied, so the callback does not touch the store, which may be gone by then.
    later([done, ok = m_available] {
        if (done)
            done(ok);
    });
}

void MemorySecretStore::remove(const QString &key, WriteDone done)
{
    // Removing a key that was never stored still reports success, as the keychain store does.
    if (m_available)
        m_secrets.remove(key);
    later([done, ok = m_available] {
        if (done)
            done(ok);
    });
}

void MemorySecretStore::probe(ProbeDone done)
{
    later([done, ok = m_available] {
        if (done)
            done(ok);
    });
}
