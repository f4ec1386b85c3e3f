// Install attribution: the first open of an installation, reported once per install id.
// Reporting the same installation again is accepted (the client retries when an answer
// is lost) and changes nothing.

#include <QSet>
#include <QUuid>
#include <cmath>
#include <memory>

#include "support/local_api/local_api_state.h"

namespace pazuno::test::local_api {

namespace {

constexpr qsizetype kMaxReferrerLength = 4000;

// A time stamp in epoch milliseconds, when given: a whole number above 0.
void optionalTimestamp(const Json& body, const char* key) {
    const auto value = optionalNumber(body, key);
    if (value && (*value <= 0 || *value != std::floor(*value) || *value > 9e15))
        invalid(QStringLiteral("%1 must be a time in milliseconds").arg(QLatin1String(key)));
}

}  // namespace

void installAttribution(FakeApiServer& server) {
    auto installs = std::make_shared<QSet<QString>>();
    guardedRoute(server, "POST", QStringLiteral("/attribution/install"),
                 [installs](const RecordedRequest& r) {
                     const Json body = bodyObject(r);
                     const QString installId = requiredText(body, "installId");
                     if (QUuid::fromString(installId).isNull())
                         invalid(QStringLiteral("installId must be a UUID"));
                     optionalText(body, "appVersion");
                     if (optionalText(body, "installReferrer").size() > kMaxReferrerLength)
                         invalid(QStringLiteral("installReferrer is too long"));
                     optionalTimestamp(body, "referrerClickTs");
                     optionalTimestamp(body, "installBeginTs");

                     const QString id = installId.toLower();
                     const bool first = !installs->contains(id);
                     installs->insert(id);
                     FakeResponse response = FakeResponse::ok(
                         Json{{"installId", id.toStdString()}, {"firstOpen", first}},
                         first ? "Install recorded" : "Install already recorded");
                     response.status = first ? 201 : 200;
                     return response;
                 });
}

}  // namespace pazuno::test::local_api
