#pragma once
// The secure-store keys of the session, spelled once for every reader and writer:
// the REST pipeline, the session controller, the sync engine and the secure
// store's list of keys it keeps encrypted. The prefixes are followed by the
// address lower-cased and trimmed.

#include <QString>

namespace pazuno::session_key {

inline const QString token = QStringLiteral("token");
inline const QString refreshToken = QStringLiteral("refreshToken");
inline const QString currentUser = QStringLiteral("currentUser");
inline const QString currentBusiness = QStringLiteral("currentBusiness");
inline const QString offlineToken = QStringLiteral("offline_token");
inline const QString offlineTokenExpires = QStringLiteral("offline_token_expires");
inline const QString lastLoggedInEmail = QStringLiteral("last_logged_in_email");
// Who the offline queue belongs to: the user id and business id of its session.
inline const QString offlineQueueOwner = QStringLiteral("offline_queue_owner");
// A plain copy of the same owner key, kept outside the secure store in a file of its own
// beside the plain preferences (never moved into the store, never removed at sign-out), so
// the owner is still known when the secure store cannot be read. A copy that could not be
// written is removed, never left naming an earlier owner.
inline const QString offlineQueueOwnerCopy = QStringLiteral("offline_queue_owner_copy");

// The per-address copies kept for offline sign-in and the offline session token.
inline const QString offlineUserPrefix = QStringLiteral("offline_user_");
inline const QString offlineBusinessPrefix = QStringLiteral("offline_business_");
inline const QString offlineTokenPrefix = QStringLiteral("offline_token_");
inline const QString offlineSessionTokenPrefix = QStringLiteral("offline_session_token_");
inline const QString offlinePasswordPrefix = QStringLiteral("offline_password_");
inline const QString offlineLoginFailuresPrefix = QStringLiteral("offline_login_failures_");

}  // namespace pazuno::session_key
