#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <memory>

// Where passwords live: the desktop's secret store, never the settings file.
// Completions run on the main thread, later than the call that asked.
//
// Main thread.
class SecretStore
{
public:
    // ok is false when no secret is stored under the key or no store answered.
    using ReadDone = std::function<void(bool ok, const QString &secret)>;
    // ok is false when no store answered.
    using WriteDone = std::function<void(bool ok)>;
    // answers is false when the desktop has no store that answers.
    using ProbeDone = std::function<void(bool answers)>;

    virtual ~SecretStore() = default;

    virtual void read(const QString &key, ReadDone done) = 0;
    virtual void write(const QString &key, const QString &secret, WriteDone done) = 0;
    virtual void remove(const QString &key, WriteDone done) = 0;
    // Whether a secret could be kept at all, asking for nothing stored.
    virtual void probe(ProbeDone done) = 0;

    // The installed store; the desktop's one unless another was installed.
    static SecretStore &shared();
    static void setShared(std::unique_ptr<SecretStore> store);
};

// The Secret Service of the desktop session, through QtKeychain. Never falls
// back to a file in the clear.
class KeychainSecretStore : public SecretStore
{
public:
    explicit KeychainSecretStore(QString service = QStringLiteral("TaliroTeacher"));

    void read(const QString &key, ReadDone done) override;
    void write(const QString &key, const QString &secret, WriteDone done) override;
    void remove(const QString &key, WriteDone done) override;
    void probe(ProbeDone done) override;

private:
    QString m_service;
};

// A store in memory, for tests; it can play a desktop without a store.
class MemorySecretStore : public SecretStore
{
public:
    void read(const QString &key, ReadDone done) override;
    void write(const QString &key, const QString &secret, WriteDone done) override;
    void remove(const QString &key, WriteDone done) override;
    void probe(ProbeDone done) override;

    void setAvailable(bool available) { m_available = available; }
    const QHash<QString, QString> &secrets() const { return m_secrets; }

private:
    QHash<QString, QString> m_secrets;
    bool m_available = true;
};
