#pragma once
// The shop's logo for the card receipt's header: the business profile's logo address
// (held, remembered or asked for), fetched over http or https (the remote-image network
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

// The shop's logo address for the card receipt, first found of: the profile a
// registered BusinessProfileSource holds (its business's resolved logo address, even
// when that is none or empty); the address remembered in the cache for the signed-in
// owner (an empty text counts: it means "no logo", asked before); else the profile
// asked of the server over the registered ApiClient, whose resolved address (or ""
// when the request fails or names no business) is remembered for the next receipts.
// Never fails. An answer that arrives after the session changed is neither remembered
// nor used.
QCoro::Task<std::optional<QString>> receiptBusinessLogoUrl();

}  // namespace pazuno
