#pragma once
// The tutorial page's controller: one per page, registered under the tutorial's id while
// the page exists. Its start records "tutorial_viewed" and settles the video area (a
// valid video id: the video opens in the browser; else "coming soon"). Opening the video
// launches the watch link once at a time; the first successful launch of a visit marks
// the tutorial started (the stored start is only ever the first) and records
// "tutorial_started".

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <functional>

#include "core/services/lifecycle/service_registry.h"
#include "features/help/models/tutorial.h"

namespace pazuno {

class TutorialService;

class TutorialPlayerController final : public QObject, public RegistryLifecycle {
    Q_OBJECT
    // "noVideo", "loading" or "external".
    Q_PROPERTY(QString status READ statusName NOTIFY statusChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    // "1 min 30 sec · Easy".
    Q_PROPERTY(QString metaLine READ metaLine CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    // "Needs an internet connection." and the note, joined by a blank; empty for none.
    Q_PROPERTY(QString noteText READ noteText CONSTANT)
    Q_PROPERTY(QStringList steps READ steps CONSTANT)
    // [{id, title}] of the prerequisites the user can see, in the listed order.
    Q_PROPERTY(QVariantList prerequisites READ prerequisites NOTIFY completedChanged)
    Q_PROPERTY(bool hasRoute READ hasRoute CONSTANT)
    Q_PROPERTY(QString ctaLabel READ ctaLabel CONSTANT)
    Q_PROPERTY(bool completed READ completed NOTIFY completedChanged)
    Q_PROPERTY(QVariantMap card READ card CONSTANT)

public:
    enum class PlayerStatus { noVideo, loading, external };
    Q_ENUM(PlayerStatus)
    // Opens a link in the user's browser; true when the desktop took it.
    using Opener = std::function<QCoro::Task<bool>(QUrl)>;

    // opener empty: the URL-launcher plug-in.
    TutorialPlayerController(Tutorial tutorial, TutorialService& service, Opener opener = {},
                             QObject* parent = nullptr);

    void onInit() override;

    [[nodiscard]] const Tutorial& tutorial() const { return m_tutorial; }
    [[nodiscard]] PlayerStatus status() const { return m_status; }
    [[nodiscard]] QString statusName() const;
    [[nodiscard]] QString title() const { return m_tutorial.title; }
    [[nodiscard]] QString metaLine() const;
    [[nodiscard]] QString description() const { return m_tutorial.description; }
    [[nodiscard]] QString noteText() const;
    [[nodiscard]] QStringList steps() const { return m_tutorial.steps; }
    [[nodiscard]] QVariantList prerequisites() const;
    [[nodiscard]] bool hasRoute() const { return m_tutorial.appRoute().has_value(); }
    [[nodiscard]] QString ctaLabel() const;
    [[nodiscard]] bool completed() const;
    [[nodiscard]] QVariantMap card() const;

    // Opens the watch link; false without a video or when the launch failed. A second
    // call while a launch is under way answers true at once and launches nothing.
    QCoro::Task<bool> openExternally();

    // ---- for the page
    // openExternally, then `openFailed` when it gave false.
    Q_INVOKABLE void watch();
    // Marks the tutorial done and records "tutorial_completed".
    Q_INVOKABLE void markDone();
    // Records "tutorial_cta_clicked", then goes to a tab's top location or pushes any
    // other route.
    Q_INVOKABLE void openRoute();

    // "Easy" of "easy": the first character upper-cased.
    static QString sentence(const QString& text);

signals:
    void statusChanged();
    void completedChanged();
    void openFailed();

private:
    void trackDetached(const QString& event);

    Tutorial m_tutorial;
    TutorialService& m_service;
    Opener m_opener;
    PlayerStatus m_status = PlayerStatus::loading;
    bool m_startRecorded = false;
    bool m_opening = false;
};

}  // namespace pazuno
