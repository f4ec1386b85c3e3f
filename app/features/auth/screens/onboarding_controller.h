#pragma once
// The four-page introduction shown before the first sign-in. The flag
// "has_seen_onboarding" is stored as soon as the tour starts (and again before each
// way out), so a tour shown once is never shown again, however it was left.

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>
#include <QVariantList>

#include "core/services/lifecycle/service_registry.h"
#include "features/auth/screens/screen_support.h"

namespace pazuno {

class OnboardingController : public QObject, public RegistryLifecycle {
    Q_OBJECT
    // Each: {section, title, subtitle, assetPath}.
    Q_PROPERTY(QVariantList pages READ pages CONSTANT)
    Q_PROPERTY(int currentPage READ currentPage WRITE onPageChanged NOTIFY currentPageChanged)
    Q_PROPERTY(bool isLastPage READ isLastPage NOTIFY currentPageChanged)
    Q_PROPERTY(int pageCount READ pageCount CONSTANT)
public:
    OnboardingController();
    ~OnboardingController() override;
    // The registered controller (re-created after a deletion).
    static OnboardingController& to();

    void onInit() override;

    [[nodiscard]] QVariantList pages() const;
    [[nodiscard]] int pageCount() const { return 4; }
    [[nodiscard]] int currentPage() const { return m_currentPage; }
    [[nodiscard]] bool isLastPage() const { return m_currentPage + 1 == pageCount(); }

    Q_INVOKABLE void onPageChanged(int index);
    Q_INVOKABLE void next();
    Q_INVOKABLE void previous();
    // The end of a horizontal drag on the narrow form's text, by its end velocity
    // (logical pixels per second; negative is towards the left).
    Q_INVOKABLE void swipe(double velocity);
    // Stores the flag, then (while a tour screen is shown) replaces the stack with the
    // location: "/auth/register" for the wide form's last button, "/auth/login" else.
    Q_INVOKABLE void exitTo(const QString& location);
    Q_INVOKABLE void screenOpened() { m_presence.opened(); }
    Q_INVOKABLE void screenClosed() { m_presence.closed(); }

    // Never fails: a failed write is reported on the console.
    QCoro::Task<> completeOnboarding();

signals:
    void currentPageChanged();

private:
    int m_currentPage = 0;
    ScreenPresence m_presence;
};

}  // namespace pazuno
