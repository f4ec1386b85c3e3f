/*
 * Turns request fields into JSON and the service's JSON answers into plain structs, with a
 * FlatBuffers schema as the description of both. Requests are built as a binary buffer and then
 * printed as text; answers are parsed into a buffer owned by the parser and copied out of it.
 * Fields whose shape varies, such as the entries and the version numbers, are read as FlexBuffers
 * and checked by hand. A document that fails a check gives no result, never a partly filled one.
 */
#include "wire.h"

#include <flatbuffers/flexbuffers.h>
#include <flatbuffers/idl.h>

#include "remote_config_generated.h"
#include "remote_config_schema.h"

namespace pazuno::plugins::remote_config {

namespace wire = pazuno::remote_config::wire;

namespace {

// A parser that knows the schema, with root as its root table. A fresh one per
// document: parsers keep state between calls.
std::unique_ptr<flatbuffers::Parser> parserFor(const char* root) {
    flatbuffers::IDLOptions options;
    options.strict_json = true;
    // Lets the service add fields that the schema does not know without making its answers
    // unreadable.
    options.skip_unexpected_fields_in_json = true;
    options.indent_step = -1;  // one line
    auto parser = std::make_unique<flatbuffers::Parser>(options);
    // Null when the schema does not parse or has no such root table, so callers check before use.
    if (!parser->Parse(schemaText) || !parser->SetRootType(root)) return nullptr;
    return parser;
}

std::string text(const QString& value) { return value.toStdString(); }

QByteArray print(flatbuffers::Parser& parser, const flatbuffers::FlatBufferBuilder& builder) {
    std::string json;
    if (!flatbuffers::GenerateText(parser, builder.GetBufferPointer(), &json)) return {};
    return QByteArray::fromStdString(json).trimmed();
}

// A version number sent as text or as a whole number; none when it is neither.
std::optional<qint64> versionOf(const flexbuffers::Reference& value) {
    // An explicit null counts as version 0, not as an error.
    if (value.IsNull()) return 0;
    if (value.IsIntOrUint()) return value.AsInt64();
    if (value.IsString()) {
        bool ok = false;
        const qint64 n = QString::fromStdString(value.AsString().str()).toLongLong(&ok);
        // The text "42" gives 42, while "-1", "4.5" and "" fall through to no version.
        if (ok && n >= 0) return n;
    }
    return std::nullopt;
}

// Returns false so that a check can record its reason and leave in one statement. A null error
// means the caller does not want the reason.
bool fail(QString* error, const QString& reason) {
    if (error) *error = reason;
    return false;
}

// Parses json against root; false with a reason when it does not fit.
bool parseInto(flatbuffers::Parser& parser, const QByteArray& json, QString* error) {
    // The parser reads a terminated text; a zero inside would end it early.
    if (json.contains('\0')) return fail(error, QStringLiteral("the answer is not JSON text"));
    const std::string source = json.toStdString();
    // The parsed table stays inside the parser's builder, where the caller picks it up.
    if (!parser.Parse(source.c_str()))
        return fail(error, QStringLiteral("the answer does not fit its schema: ") +
                               QString::fromStdString(parser.error_));
    return true;
}

}  // namespace

QByteArray printFetchRequest(const FetchRequestFields& fields) {
    auto parser = parserFor("FetchRequest");
    if (!parser) return {};
    flatbuffers::FlatBufferBuilder builder;
    // The texts made here live until the end of the whole statement, long enough for the builder
    // to copy them. A pointer from c_str kept in a variable before the call would dangle.
    builder.Finish(wire::CreateFetchRequestDirect(
        builder, text(fields.appInstanceId).c_str(), text(fields.appId).c_str(),
        text(fields.sdkVersion).c_str(), text(fields.languageCode).c_str(),
        text(fields.timeZone).c_str(), text(fields.platformVersion).c_str(),
        text(fields.packageName).c_str()));
    return print(*parser, builder);
}

QByteArray printRealtimeRequest(const RealtimeRequestFields& fields) {
    auto parser = parserFor("RealtimeRequest");
    if (!parser) return {};
    flatbuffers::FlatBufferBuilder builder;
    builder.Finish(wire::CreateRealtimeRequestDirect(
        builder, text(fields.project).c_str(), "firebase",
        text(fields.lastKnownVersionNumber).c_str(), text(fields.appId).c_str(),
        text(fields.appInstanceId).c_str(), text(fields.sdkVersion).c_str()));
    return print(*parser, builder);
}

std::optional<FetchAnswer> parseFetchAnswer(const QByteArray& json, QString* error) {
    auto parser = parserFor("FetchResponse");
    if (!parser) {
        fail(error, QStringLiteral("the schema could not be read"));
        return std::nullopt;
    }
    if (!parseInto(*parser, json, error)) return std::nullopt;
    // Points into the parser's own buffer, so the parser must outlive each read of response. What
    // is returned is copied out.
    const auto* response =
        flatbuffers::GetRoot<wire::FetchResponse>(parser->builder_.GetBufferPointer());

    FetchAnswer answer;
    const QString state =
        response->state() ? QString::fromStdString(response->state()->str()) : QString();
    if (state == QLatin1String("UPDATE")) {
        answer.state = FetchState::update;
    } else if (state == QLatin1String("NO_CHANGE")) {
        answer.state = FetchState::noChange;
    } else if (state == QLatin1String("NO_TEMPLATE")) {
        answer.state = FetchState::noTemplate;
    } else if (state == QLatin1String("EMPTY_CONFIG")) {
        answer.state = FetchState::emptyConfig;
    } else if (state.isEmpty() && response->entries()) {
        answer.state = FetchState::update;  // entries without a state: a full template
    } else {
        // Also reached when state and entries are both missing: an answer such as {} is refused
        // instead of being taken for an empty template.
        fail(error, QStringLiteral("the answer has no known state"));
        return std::nullopt;
    }

    if (response->entries()) {
        const flexbuffers::Reference root = response->entries_flexbuffer_root();
        if (!root.IsMap()) {
            fail(error, QStringLiteral("the entries are not an object"));
            return std::nullopt;
        }
        const flexbuffers::Map map = root.AsMap();
        const flexbuffers::TypedVector keys = map.Keys();
        const flexbuffers::Vector values = map.Values();
        // Keys and values run in parallel, so the same index gives a pair. One entry that is an
        // object, an array or null refuses the whole answer.
        for (size_t i = 0; i < keys.size(); ++i) {
            const QString key = QString::fromStdString(keys[i].AsKey());
            const flexbuffers::Reference value = values[i];
            if (value.IsString()) {
                answer.entries.insert(key, QString::fromStdString(value.AsString().str()));
            } else if (value.IsBool()) {
                // Spelled as setDefaults spells a flag, so a remote true and a default true
                // compare as equal in changedKeys.
                answer.entries.insert(
                    key, value.AsBool() ? QStringLiteral("true") : QStringLiteral("false"));
            } else if (value.IsNumeric()) {
                answer.entries.insert(key, QString::fromStdString(value.ToString()));
            } else {
                fail(error, QStringLiteral("the value of an entry is not a text"));
                return std::nullopt;
            }
        }
    } else if (answer.state == FetchState::update) {
        // Only an update needs entries; the other states may come without them.
        fail(error, QStringLiteral("an update without entries"));
        return std::nullopt;
    }

    if (response->templateVersion()) {
        const auto version = versionOf(response->templateVersion_flexbuffer_root());
        if (!version) {
            fail(error, QStringLiteral("the template version is not a number"));
            return std::nullopt;
        }
        answer.templateVersion = *version;
    }
    return answer;
}

// Reads one object cut from the stream. An object that does not fit the schema or has an
// unreadable version gives no notice at all, even if its other fields were fine.
std::optional<RealtimeNotice> parseRealtimeNotice(const QByteArray& json, QString* error) {
    auto parser = parserFor("RealtimeMessage");
    if (!parser) {
        fail(error, QStringLiteral("the schema could not be read"));
        return std::nullopt;
    }
    if (!parseInto(*parser, json, error)) return std::nullopt;
    const auto* message =
        flatbuffers::GetRoot<wire::RealtimeMessage>(parser->builder_.GetBufferPointer());
    RealtimeNotice notice;
    // A plain field missing from the message reads as its schema default, so no presence check is
    // needed here.
    notice.retryIntervalSeconds = message->retryIntervalSeconds();
    notice.featureDisabled = message->featureDisabled();
    if (message->latestTemplateVersionNumber()) {
        const auto version = versionOf(message->latestTemplateVersionNumber_flexbuffer_root());
        if (!version) {
            fail(error, QStringLiteral("the template version is not a number"));
            return std::nullopt;
        }
        notice.latestTemplateVersion = *version;
    }
    return notice;
}

}  // namespace pazuno::plugins::remote_config
