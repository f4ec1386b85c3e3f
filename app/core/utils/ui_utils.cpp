/*
 * Turns failures and messages into short text for the user and shows toasts through the registered
 * ToastCenter. friendlyError() logs the error's own text and returns a copy chosen by the kind of
 * failure. The error, success and info toasts look for a host, clean the message, then ask
 * shouldShowToast() whether the same toast is still up. The table of visible toasts and the clock
 * behind it are shared by the whole process without a lock, so the toast calls belong on one
 * thread.
 */
#include "core/utils/ui_utils.h"

#include <QDebug>
#include <QHash>
#include <QRegularExpression>

#include "core/network/failure_rules.h"
#include "core/services/diagnostics/crash_reporter.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/services/reachability/network_service.h"
#include "core/services/user_settings/locale_service.h"
#include "core/utils/clock.h"
#include "core/utils/error_text.h"
#include "core/widgets/toast_center.h"

namespace pazuno {

namespace {

QString localized(const char* english, const char* hausa) {
    return appStrings()->text(QString::fromUtf8(english), QString::fromUtf8(hausa));
}

// Borrowed, not owned: a clock set here must stay alive until it is replaced or set back to null,
// which means the system clock.
Clock* g_toastClock = nullptr;
Clock& currentToastClock() { return g_toastClock ? *g_toastClock : Clock::system(); }

// Toast key -> the moment until which it counts as visible.
QHash<QString, QDateTime>& visibleToasts() {
    static QHash<QString, QDateTime> toasts;
    return toasts;
}

const QRegularExpression& rawErrorPattern() {
    // A name such as SocketException matches anywhere in the text. The bare words "Exception" and
    // "Error" do not, because a capital letter must come before that ending.
    static const QRegularExpression pattern(
        QStringLiteral("\\b[A-Z][A-Za-z0-9_]*(Exception|Error)\\b|^type '|Instance of '"));
    return pattern;
}

const QRegularExpression& emojiPattern() {
    // The last two code points are the invisible variation selector and joiner; left out, they
    // would stay behind when a composed emoji is removed.
    static const QRegularExpression pattern(QStringLiteral(
        "[\\x{1F000}-\\x{1FAFF}\\x{2600}-\\x{27BF}\\x{2B00}-\\x{2BFF}\\x{FE0F}\\x{200D}]"));
    return pattern;
}

// Offline only when a registered service says so. With no service, or when asking throws, the
// device counts as online and errors keep their own text.
bool deviceOffline() {
    try {
        if (auto* network = registry().maybeFind<NetworkService>()) return !network->isOnline();
    } catch (...) {
    }
    return false;
}

QString errorText(const Failure& failure) {
    QString text = QStringLiteral("Failure: ") + failure.message();
    if (const auto status = failure.statusCode())
        text += QStringLiteral(" (status %1)").arg(*status);
    return text;
}

// Without a reporter the text goes to the console whatever `expected` says, and the stack is
// dropped. With one, an expected failure leaves a log line and any other an error entry.
void logFriendlyError(const QString& errorText, const QString& stack, bool expected) {
    auto* reporter = registry().maybeFind<CrashReporter>();
    if (!reporter) {
        qWarning().noquote() << "[friendlyError] " + errorText;
        return;
    }
    if (expected) {
        reporter->log(QStringLiteral("Error shown to user: ") + errorText);
    } else {
        reporter->recordError(errorText, stack, QStringLiteral("Error shown to user"), false);
    }
}

// The order matters: network failures are taken out before a missing status sends the rest to the
// fallback, and the session and access copies win over the server's own message.
QString chooseText(const Failure& failure, const QString& fallback) {
    if (FailureNetworkClassification::isNetworkError(failure)) return kOfflineErrorCopy();
    const auto status = failure.statusCode();
    if (!status) return fallback;
    if (failure_rules::isUnauthenticated(status)) return kSessionEndedCopy();
    if (failure_rules::isForbidden(status)) return kNoAccessCopy();
    // Only the server's verdict (a 4xx) carries a message meant for the user.
    if (!failure_rules::isServerVerdict(failure)) return fallback;
    if (failure.message() == Failure::genericMessage()) return fallback;
    return toastCopy(failure.message(), fallback);
}

// Null means the toast is dropped; `warn` only decides whether the console hears of it.
ToastCenter* hostFor(const char* routine, const QString& message, bool warn) {
    auto* center = registry().maybeFind<ToastCenter>();
    if (center && center->hasHost()) return center;
    if (warn)
        qWarning().noquote() << QStringLiteral(
                                    "Toast warning: No active context found for %1. Msg: %2")
                                    .arg(QString::fromLatin1(routine), message);
    return nullptr;
}

}  // namespace

QString kOfflineErrorCopy() {
    return localized("You're offline. Check your connection and try again.",
                     "Ba ka kan layi. Duba hanyar sadarwarka ka sake gwadawa.");
}
QString kGenericErrorCopy() {
    return localized("Something went wrong. Try again.", "Wani abu ya faru. Sake gwadawa.");
}
QString kNoAccessCopy() {
    return localized("You don't have access to this. Ask your shop owner.",
                     "Ba ka da izinin wannan. Tambayi mai shagon.");
}
QString kSessionEndedCopy() {
    return localized("Your session has ended. Sign in again.", "Zaman ka ya kare. Sake shiga.");
}

// The fallback is returned as given, with no capital or full stop added. "Exception: sale  not
// found" loses its prefix and double space and becomes "Sale not found."
QString toastCopy(const std::optional<QString>& message, const std::optional<QString>& fallback,
                  bool rejectRaw) {
    // Only an absent fallback becomes the generic copy. An empty one is kept, which lets
    // errorToast() see that nothing usable was left.
    const QString fallbackText = fallback.value_or(kGenericErrorCopy());
    if (!message) return fallbackText;
    // Tested before the removals below: they would turn "SocketException: x" into "Socket x",
    // which no longer looks raw.
    if (rejectRaw && rawErrorPattern().match(*message).hasMatch()) return fallbackText;
    QString text = *message;
    text.remove(QStringLiteral("Exception:"));
    text.remove(emojiPattern());
    // Runs after the removals to close the gaps they leave, so a message of nothing but emoji and
    // spaces is found empty.
    text = text.simplified();
    if (text.isEmpty() || text == QLatin1String("null")) return fallbackText;
    // The first character upper-cased (a surrogate pair as one character).
    const qsizetype first = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
    text = text.left(first).toUpper() + text.mid(first);
    for (const QString& end :
         {QStringLiteral("."), QStringLiteral("!"), QStringLiteral("?"), QStringLiteral("\u2026")})
        if (text.endsWith(end)) return text;
    return text + QLatin1Char('.');
}

// Asking also claims the key, so a caller that gets true should show its toast. A key claimed for
// 2 s at 10:00:00 refuses a repeat at 10:00:01, which does not extend the time, and is free again
// at 10:00:02 exactly.
bool shouldShowToast(const QString& key, std::chrono::milliseconds duration) {
    const QDateTime now = currentToastClock().now();
    auto& toasts = visibleToasts();
    for (auto it = toasts.begin(); it != toasts.end();) {
        if (!(it.value() > now))
            it = toasts.erase(it);
        else
            ++it;
    }
    if (toasts.contains(key)) return false;
    toasts.insert(key, now.addMSecs(duration.count()));
    return true;
}

// Moments already in the table came from the earlier clock and are compared with the new one until
// resetVisibleToasts() drops them.
void setToastClock(Clock* clock) { g_toastClock = clock; }
Clock* toastClock() { return g_toastClock; }
void resetVisibleToasts() { visibleToasts().clear(); }

bool mentionsNetwork(const QString& text) {
    return failure_rules::mentionsNetwork(text, kOfflineErrorCopy());
}

void errorToast(const QString& message) {
    auto* host = hostFor("errorToast", message, true);
    if (!host) return;
    const bool namesNoConnection = failure_rules::namesNoConnection(message);
    // Offline, an error about the network (or one that says nothing) is the offline toast;
    // any other (a local storage failure, a refusal of our own) keeps its own text.
    const bool aboutNetwork =
        namesNoConnection || message.trimmed().isEmpty() || mentionsNetwork(message);
    // A message that names the missing connection gets the offline toast even when the service
    // reports the device online; one that is merely about the network needs the device to be
    // offline too.
    if (!namesNoConnection && !(deviceOffline() && aboutNetwork)) {
        const QString cleaned = toastCopy(message);
        // The key is the cleaned text, so messages that differ only in what cleaning removes count
        // as one toast.
        if (shouldShowToast(QStringLiteral("error:") + cleaned, std::chrono::seconds(2)))
            host->show(ToastCenter::Type::error, ToastCenter::Style::filled, cleaned, QString(),
                       std::chrono::seconds(2));
        return;
    }
    // All offline errors share one key: several requests failing together give a single toast in
    // three seconds, whatever their texts.
    if (!shouldShowToast(QStringLiteral("offline"), std::chrono::seconds(3))) return;
    QString detail = toastCopy(message, QString());
    // The message serves as detail only if it adds something to the title: 80 characters still
    // pass, 81 do not.
    if (detail.isEmpty() || detail.size() > 80 || mentionsNetwork(detail))
        detail = QStringLiteral("Check your connection and try again.");
    host->show(ToastCenter::Type::info, ToastCenter::Style::flat, QStringLiteral("You're offline."),
               detail, std::chrono::seconds(3));
}

void successToast(const QString& message) {
    auto* host = hostFor("successToast", message, true);
    if (!host) return;
    // The raw-error test is off here, so a success text that happens to hold a word like
    // "PrintError" is not swapped for the fallback.
    const QString cleaned = toastCopy(message, localized("Done.", "An gama."), false);
    if (shouldShowToast(QStringLiteral("success:") + cleaned, std::chrono::seconds(1)))
        host->show(ToastCenter::Type::success, ToastCenter::Style::flat, cleaned, QString(),
                   std::chrono::seconds(1));
}

void infoToast(const QString& message) {
    auto* host = hostFor("infoToast", message, false);
    if (!host) return;
    const QString cleaned = toastCopy(message, localized("Notice.", "Sanarwa."), false);
    if (shouldShowToast(QStringLiteral("info:") + cleaned, std::chrono::seconds(2)))
        host->show(ToastCenter::Type::info, ToastCenter::Style::flat, cleaned, QString(),
                   std::chrono::seconds(2));
}

// Skips toastCopy() and shouldShowToast(): no capital, full stop or fallback is applied, and two
// equal calls both reach the host.
void showToast(const QString& message) {
    auto* host = hostFor("showToast", message, false);
    if (!host) return;
    QString text = message;
    text.remove(QStringLiteral("Exception: Exception:"));
    host->show(ToastCenter::Type::info, ToastCenter::Style::flat, text, QString(),
               std::chrono::seconds(1));
}

QString friendlyError(const Failure& failure, const QString& fallback, const QString& stack) {
    logFriendlyError(errorText(failure), stack, failure_rules::isExpected(failure));
    return chooseText(failure, fallback);
}

// The converted Failure only decides the kind and the copy; the log gets the text of the original
// exception.
QString friendlyError(std::exception_ptr error, const QString& fallback, const QString& stack) {
    const Failure failure = Failure::fromException(error);
    const QString text = errorText(error, QStringLiteral("Unknown error"));
    logFriendlyError(text, stack, failure_rules::isExpected(failure));
    return chooseText(failure, fallback);
}

}  // namespace pazuno
