/*
 * Stores, reads and removes secrets in the desktop keyring through QtKeychain jobs, and each call
 * waits for its job to finish before it returns. Available() looks once on the session bus for a
 * keyring service that is running or can be started, and keeps that answer. When there is none,
 * Write, Read and Remove answer Unavailable without starting a job. Otherwise Run starts the job
 * and waits in a local event loop for at most kJobTimeoutMs. It then turns the job's QtKeychain
 * error into a SecretStatus. Entries are filed under service_, with the caller's key as the entry
 * name.
 */
#include "ftp/keyring/KeychainStore.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include <memory>

namespace {

// A keyring that does not answer within this time counts as none.
constexpr int kJobTimeoutMs = 15000;

// The services QtKeychain talks to on Linux.
constexpr const char* kKeyringServices[] = {"org.freedesktop.secrets", "org.kde.kwalletd6", "org.kde.kwalletd5"};

// Only a missing backend or a missing implementation counts as Unavailable; any other error, such
// as access denied, comes back as Refused.
SecretStatus StatusOf(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::NoError: return SecretStatus::Ok;
    case QKeychain::EntryNotFound: return SecretStatus::NotFound;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented: return SecretStatus::Unavailable;
    default: return SecretStatus::Refused;
    }
}

// Starts `job` and waits for it; the job deletes itself when it ends, also
// when it ends after the time-out.
SecretStatus Run(QKeychain::Job* job, QString* text = nullptr)
{
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    QEventLoop loop;
    // The status stays empty until finished fires, so an empty status after the loop means the
    // time-out ended the wait.
    auto status = std::make_shared<std::optional<SecretStatus>>();
    auto data = std::make_shared<QString>();
    QObject::connect(job, &QKeychain::Job::finished, &loop, [status, data, &loop](QKeychain::Job* done) {
        *status = StatusOf(done->error());
        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(done)) *data = read->textData();
        loop.quit();
    });
    QTimer::singleShot(kJobTimeoutMs, &loop, &QEventLoop::quit);
    job->start();
    // A job can finish inside start(), for example on an immediate error. Its quit() then comes
    // before exec() and would not stop a later exec(), so the loop would wait the whole time-out;
    // the check skips the loop in that case.
    if (!*status) loop.exec();
    if (text) *text = *data;
    // A job that gave no answer within the time-out counts as Unavailable.
    return status->value_or(SecretStatus::Unavailable);
}

} // namespace

KeychainStore::KeychainStore(std::string service) : service_(std::move(service)) {}

bool KeychainStore::Available()
{
    // The answer is kept after the first call, also when it is false, so the bus is asked only
    // once.
    if (available_) return *available_;
    // This is set before probing, so the early return on a missing bus leaves false cached.
    available_ = false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return false;
    const QDBusReply<QStringList> activatable =
        bus.interface()->call(QStringLiteral("ListActivatableNames"));
    for (const char* name : kKeyringServices) {
        const QString service = QString::fromLatin1(name);
        // A service counts if it is registered now or can be started on demand; any one of the
        // three names is enough.
        if (bus.interface()->isServiceRegistered(service).value()
            || (activatable.isValid() && activatable.value().contains(service)))
            available_ = true;
    }
    return *available_;
}

SecretStatus KeychainStore::Write(const std::string& key, const std::string& secret)
{
    if (!Available()) return SecretStatus::Unavailable;
    auto* job = new QKeychain::WritePasswordJob(QString::fromStdString(service_));
    job->setKey(QString::fromStdString(key));
    job->setTextData(QString::fromStdString(secret));
    return Run(job);
}

SecretStatus KeychainStore::Read(const std::string& key, std::string& secret)
{
    if (!Available()) return SecretStatus::Unavailable;
    auto* job = new QKeychain::ReadPasswordJob(QString::fromStdString(service_));
    job->setKey(QString::fromStdString(key));
    QString text;
    const SecretStatus status = Run(job, &text);
    // `secret` keeps its old value unless the read succeeded.
    if (status == SecretStatus::Ok) secret = text.toStdString();
    return status;
}

SecretStatus KeychainStore::Remove(const std::string& key)
{
    if (!Available()) return SecretStatus::Unavailable;
    auto* job = new QKeychain::DeletePasswordJob(QString::fromStdString(service_));
    job->setKey(QString::fromStdString(key));
    return Run(job);
}
