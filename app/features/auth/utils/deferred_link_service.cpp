/*
 * Looks for a referral code in the clipboard text. The text comes from an installed reader or,
 * without one, from the system clipboard, and referralCodeIn then tries it as a link and after
 * that as a bare query string. No text, no match, an empty code and an exception all give the same
 * answer: nothing.
 */
#include "features/auth/utils/deferred_link_service.h"

#include <QClipboard>
#include <QDebug>
#include <QGuiApplication>
#include <QUrl>
#include <QUrlQuery>

#include "core/config/settings.h"

namespace pazuno {

namespace {

// An empty function means that the system clipboard is read; the static is created on first use,
// so it is ready whenever a reader is installed.
DeferredLinkService::ClipboardReader& reader() {
    static DeferredLinkService::ClipboardReader installed;
    return installed;
}

std::optional<QString> systemClipboardText() {
    // The clipboard needs a QGuiApplication; with a plain QCoreApplication the cast gives null and
    // there is no text.
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || !QGuiApplication::clipboard()) return std::nullopt;
    return QGuiApplication::clipboard()->text(QClipboard::Clipboard);
}

// The value of the first of the keys that is present (empty counts as present).
std::optional<QString> firstPresent(const QUrlQuery& query,
                                    std::initializer_list<const char*> keys) {
    // The order of the keys decides, not their order in the link: for "?referrer=B&ref=A" with
    // "ref" listed first, the result is "A".
    for (const char* key : keys) {
        const QString name = QString::fromLatin1(key);
        if (query.hasQueryItem(name)) return query.queryItemValue(name, QUrl::FullyDecoded);
    }
    return std::nullopt;
}

}  // namespace

QString DeferredLinkService::websiteHost() { return settings::value(settings::websiteHost); }

void DeferredLinkService::setClipboardReader(ClipboardReader r) { reader() = std::move(r); }

std::optional<QString> DeferredLinkService::referralCodeIn(const QString& raw,
                                                           const QString& host) {
    const QString text = raw.trimmed();
    if (text.isEmpty()) return std::nullopt;
    if ((!host.isEmpty() && text.contains(host, Qt::CaseInsensitive)) ||
        text.contains(QLatin1String("pazuno://"), Qt::CaseInsensitive)) {
        const QUrl url(text, QUrl::StrictMode);
        if (url.isValid()) {
            const QUrlQuery query(url);
            const auto code =
                firstPresent(query, {"ref", "referrer", "referralCode", "referral_code"});
            if (code && !code->isEmpty()) return code;
        }
    }
    // Covers a copied query without a link around it: "ref=AB12&x=1" gives "AB12". Unlike the link
    // test above, the prefix is case-sensitive.
    if (text.startsWith(QLatin1String("ref=")) || text.startsWith(QLatin1String("referrer="))) {
        const QUrlQuery query(text);
        const auto code = firstPresent(query, {"ref", "referrer"});
        if (code && !code->isEmpty()) return code;
    }
    return std::nullopt;
}

std::optional<QString> DeferredLinkService::getClipboardReferralCode() {
    try {
        const std::optional<QString> text = reader() ? reader()() : systemClipboardText();
        if (!text) return std::nullopt;
        return referralCodeIn(*text, websiteHost());
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<QString> DeferredLinkService::getInstallReferralCode() {
    const auto code = getClipboardReferralCode();
    if (!code || code->isEmpty()) return std::nullopt;
    qInfo().noquote() << QStringLiteral(
                             "DeferredLinkService: Extracted referral code from Clipboard: ") +
                             *code;
    return code;
}

}  // namespace pazuno
