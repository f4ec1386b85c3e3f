#pragma once
// Opens web, e-mail and telephone links in the user's external application,
// through the URL-launcher plug-in's channel.

#include <qcoro/qcorotask.h>

#include <QString>
#include <QUrl>

#include "pazuno/engine/channels.h"

namespace pazuno {

enum class UrlLaunchError {
    none,
    invalidUrl,         // not a well-formed absolute link
    unsupportedScheme,  // only http, https, mailto and tel links are opened
    launchFailed,       // the desktop has no application for it
    unavailable,        // no plug-in answers (or it answered something unexpected)
};

struct UrlLaunchResult {
    UrlLaunchError error = UrlLaunchError::none;
    QString message;  // the plug-in's explanation, for the log; not shown as is
    [[nodiscard]] bool ok() const { return error == UrlLaunchError::none; }
};

class UrlLauncher {
public:
    // messenger null: the application's default messenger.
    explicit UrlLauncher(engine::ChannelMessenger* messenger = nullptr);

    QCoro::Task<UrlLaunchResult> launch(const QUrl& url) const;
    // Whether launch would hand the link to the desktop (false when no plug-in answers).
    QCoro::Task<bool> canLaunch(const QUrl& url) const;

private:
    engine::ChannelMessenger* m_messenger;
};

}  // namespace pazuno
