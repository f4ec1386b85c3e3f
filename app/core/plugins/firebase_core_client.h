#pragma once
// The application side of the Firebase core plug-in (channel "pazuno/firebase_core"):
// initialising the app with the project's seven options, which remote configuration
// then uses.

#include <qcoro/qcorotask.h>

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

#include "pazuno/engine/channels.h"

namespace pazuno {

struct FirebaseOptions {
    QString apiKey;
    QString appId;
    QString messagingSenderId;
    QString projectId;
    QString authDomain;
    QString storageBucket;
    QString measurementId;

    // The seven settings (FIREBASE_API_KEY ... FIREBASE_MEASUREMENT_ID).
    static FirebaseOptions fromSettings();
    [[nodiscard]] QVariantMap toMap() const;
};

class FirebaseCoreClient {
public:
    // messenger null: the application's default messenger.
    explicit FirebaseCoreClient(engine::ChannelMessenger* messenger = nullptr);

    // The names of the initialised apps; empty when none (or no plug-in answers).
    QCoro::Task<QStringList> apps() const;
    // Initialises the default app; none on success, else what went wrong.
    QCoro::Task<std::optional<QString>> initializeApp(const FirebaseOptions& options) const;

private:
    engine::ChannelMessenger* m_messenger;
};

}  // namespace pazuno
