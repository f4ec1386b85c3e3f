#pragma once
// The referral code a new shop owner brings along on the clipboard: a referral
// link of the public website or the app's "pazuno://" scheme, or bare
// "ref=CODE" text. The clipboard is read once and never written.

#include <QString>
#include <functional>
#include <optional>

namespace pazuno {

class DeferredLinkService {
public:
    DeferredLinkService() = delete;
    using ClipboardReader = std::function<std::optional<QString>()>;

    // The clipboard's referral code, logged when found; nothing otherwise. Never throws.
    static std::optional<QString> getInstallReferralCode();
    // The clipboard reading itself. Never throws.
    static std::optional<QString> getClipboardReferralCode();
    // The code in a text: for a text naming the website host or "pazuno://", the first
    // present of the query keys "ref", "referrer", "referralCode", "referral_code" when
    // its value is not empty; else, for a text beginning "ref=" or "referrer=", "ref"
    // else "referrer" when not empty.
    static std::optional<QString> referralCodeIn(const QString& text, const QString& websiteHost);

    // The host of the public website (the WEBSITE_HOST setting).
    static QString websiteHost();
    // Tests replace the system clipboard (null restores it).
    static void setClipboardReader(ClipboardReader reader);
};

}  // namespace pazuno
