#pragma once
// JSON of the service's REST calls, printed and parsed with FlatBuffers against
// the schema in remote_config.fbs. The parser is strict JSON, refuses nesting
// deeper than FlatBuffers' limit, and skips fields the schema does not name.

#include <QMap>
#include <QString>
#include <optional>

namespace pazuno::plugins::remote_config {

struct FetchRequestFields {
    QString appInstanceId;
    QString appId;
    QString sdkVersion;
    QString languageCode;
    QString timeZone;
    QString platformVersion;
    QString packageName;
};

struct RealtimeRequestFields {
    QString project;
    QString lastKnownVersionNumber;
    QString appId;
    QString appInstanceId;
    QString sdkVersion;
};

enum class FetchState { update, noChange, noTemplate, emptyConfig };

struct FetchAnswer {
    FetchState state = FetchState::update;
    QMap<QString, QString> entries;
    qint64 templateVersion = 0;  // 0 when the answer names none
};

struct RealtimeNotice {
    qint64 latestTemplateVersion = 0;
    qint64 retryIntervalSeconds = 0;
    bool featureDisabled = false;
};

QByteArray printFetchRequest(const FetchRequestFields& fields);
QByteArray printRealtimeRequest(const RealtimeRequestFields& fields);

// The answer, or none with a reason in error (not JSON, the wrong shape, an
// unknown state, an entry that is not a text or a number).
std::optional<FetchAnswer> parseFetchAnswer(const QByteArray& json, QString* error = nullptr);
std::optional<RealtimeNotice> parseRealtimeNotice(const QByteArray& json, QString* error = nullptr);

}  // namespace pazuno::plugins::remote_config
