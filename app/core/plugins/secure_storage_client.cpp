/*
 * Sends the secure-store operations over a platform channel and turns the replies into result
 * values. A reply first passes through failureOf, which separates success from failure; the
 * reading methods then check the type of the answer before they take it. Writing and removing
 * report only the failure, if there was one. The client keeps no stored values itself, so each
 * call asks the plug-in again.
 */
#include "core/plugins/secure_storage_client.h"

namespace pazuno {

namespace {

// An empty optional means success, so the result can be stored and tested in one expression, as
// the reading methods do.
std::optional<SecureStoreFailure> failureOf(const ChannelReply& reply) {
    switch (reply.kind) {
        case ChannelReply::Kind::success:
            return std::nullopt;
        case ChannelReply::Kind::error:
            return SecureStoreFailure{reply.error.code, reply.error.message};
        case ChannelReply::Kind::notImplemented:
            break;
    }
    // Reached when no plug-in handled the method; it gets a code of its own so that callers can
    // tell it from an error the store reported.
    return SecureStoreFailure{QStringLiteral("not_implemented"),
                              QStringLiteral("no secure store answers")};
}

SecureStoreFailure badReply(const char* what) {
    return {QStringLiteral("bad_reply"), QString::fromLatin1(what)};
}

QVariantMap keyArgument(const QString& key) { return {{QStringLiteral("key"), key}}; }

}  // namespace

SecureStorageClient::SecureStorageClient(engine::ChannelMessenger* messenger)
    : m_channel(QString::fromLatin1(engine::channel::secureStorage), messenger) {}

QCoro::Task<SecureStoreResult<QMap<QString, QString>>> SecureStorageClient::readAll() const {
    const ChannelReply reply = co_await m_channel.invoke(QStringLiteral("readAll"));
    SecureStoreResult<QMap<QString, QString>> result;
    if ((result.failure = failureOf(reply))) co_return result;
    // The type is checked because toMap would turn an answer of another type into an empty map,
    // which would look like an empty store.
    if (reply.value.typeId() != QMetaType::QVariantMap) {
        result.failure = badReply("readAll did not answer with a map");
        co_return result;
    }
    const QVariantMap all = reply.value.toMap();
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        if (it.value().typeId() != QMetaType::QString) {
            // Entries before the bad one are already in the map. They are cleared so that a failed
            // result does not carry part of the store.
            result.value.clear();
            result.failure = badReply("readAll answered a value that is not a text");
            co_return result;
        }
        result.value.insert(it.key(), it.value().toString());
    }
    co_return result;
}

QCoro::Task<SecureStoreResult<std::optional<QString>>> SecureStorageClient::read(
    QString key) const {
    const ChannelReply reply = co_await m_channel.invoke(QStringLiteral("read"), keyArgument(key));
    SecureStoreResult<std::optional<QString>> result;
    if ((result.failure = failureOf(reply))) co_return result;
    // An invalid variant is a success without a value: ok() is true and value stays empty. A
    // stored empty text arrives as a QString and so remains distinct from an absent key.
    if (!reply.value.isValid()) co_return result;  // absent
    if (reply.value.typeId() != QMetaType::QString) {
        result.failure = badReply("read answered a value that is not a text");
        co_return result;
    }
    result.value = reply.value.toString();
    co_return result;
}

QCoro::Task<SecureStoreResult<bool>> SecureStorageClient::containsKey(QString key) const {
    const ChannelReply reply =
        co_await m_channel.invoke(QStringLiteral("containsKey"), keyArgument(key));
    SecureStoreResult<bool> result;
    if ((result.failure = failureOf(reply))) co_return result;
    // Checked before toBool, which would also convert numbers and texts and so hide an answer of
    // the wrong type.
    if (reply.value.typeId() != QMetaType::Bool) {
        result.failure = badReply("containsKey did not answer with a boolean");
        co_return result;
    }
    result.value = reply.value.toBool();
    co_return result;
}

QCoro::Task<std::optional<SecureStoreFailure>> SecureStorageClient::write(QString key,
                                                                          QString value) const {
    QVariantMap arguments = keyArgument(key);
    arguments.insert(QStringLiteral("value"), value);
    // Only the kind of the reply counts here; a value sent along with a success is ignored.
    co_return failureOf(co_await m_channel.invoke(QStringLiteral("write"), arguments));
}

QCoro::Task<std::optional<SecureStoreFailure>> SecureStorageClient::remove(QString key) const {
    // The channel's method is named "delete", a reserved word in C++, hence the different name on
    // this side.
    co_return failureOf(co_await m_channel.invoke(QStringLiteral("delete"), keyArgument(key)));
}

QCoro::Task<std::optional<SecureStoreFailure>> SecureStorageClient::removeAll() const {
    co_return failureOf(co_await m_channel.invoke(QStringLiteral("deleteAll")));
}

}  // namespace pazuno
