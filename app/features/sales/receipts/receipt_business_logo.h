#pragma once
// The shop's logo for the card receipt's header: the logo address remembered with the
// business profile in the cache, fetched over http or https (the remote-image network
// rules: no other scheme, a private disk cache), within a time limit. Anything short of
// a picture in time gives a null image and the card shows the application's logo.

#include <qcoro/qcorotask.h>

#include <QImage>
#include <QString>
#include <chrono>
#include <optional>

class QNetworkAccessManager;

namespace pazuno {

class Clock;

// The picture at url, or a null image for no or an empty url, a refused scheme, a
// failed or empty download, unreadable bytes, or no answer within limit (timed on clock).
// A failure or the time limit writes "Receipt business logo skipped: " and why.
QCoro::Task<QImage> fetchReceiptBusinessLogo(
    QNetworkAccessManager& network, std::optional<QString> url, Clock& clock,
    std::chrono::milliseconds limit = std::chrono::seconds(4));

// The logo address remembered in the cache for the signed-in owner, when the cache
// service is registered and holds one.
std::optional<QString> cachedBusinessLogoUrl();

}  // namespace pazuno
