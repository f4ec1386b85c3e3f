#pragma once
// The toasts on screen. errorToast, successToast and infoToast (core/utils/ui_utils.h)
// hand their toasts here; the ToastHost of the application's root page lists them
// (`Toasts.toasts` in Pazuno.Design) and each goes away after its display time,
// counted on the center's clock. Registered at start-up under its own type and as
// the request pipeline's ErrorNotifier, so a forced sign-out's message is shown.
// Toasts only appear while a host is attached (a page shows them).

#include <QColor>
#include <QObject>
#include <QVariantList>
#include <chrono>
#include <memory>
#include <unordered_map>

#include "core/network/session_hooks.h"
#include "core/utils/clock.h"

namespace pazuno {

class ToastCenter : public QObject, public ErrorNotifier {
    Q_OBJECT
    // Each toast: {id, type ("error", "success", "info"), style ("filled", "flat"),
    // title, description, durationMs, color}. Oldest first.
    Q_PROPERTY(QVariantList toasts READ toasts NOTIFY toastsChanged)
    Q_PROPERTY(bool hasHost READ hasHost NOTIFY hasHostChanged)
public:
    enum class Type { error, success, info };
    enum class Style { filled, flat };

    explicit ToastCenter(Clock& clock = Clock::system(), QObject* parent = nullptr);
    ~ToastCenter() override;

    [[nodiscard]] QVariantList toasts() const;
    [[nodiscard]] bool hasHost() const { return m_hosts > 0; }
    [[nodiscard]] Clock& clock() const { return m_clock; }

    // A host (page) starts or stops showing the toasts.
    Q_INVOKABLE void attachHost();
    Q_INVOKABLE void detachHost();

    // Shows a toast for the duration (no cleaning, no deduplication: the routines do that).
    void show(Type type, Style style, const QString& title, const QString& description,
              std::chrono::milliseconds duration);
    // Removes a toast before its time (the host's close button).
    Q_INVOKABLE void dismiss(int id);

    // The routines, for QML.
    Q_INVOKABLE void showError(const QString& message);
    Q_INVOKABLE void showSuccess(const QString& message);
    Q_INVOKABLE QString copy(const QString& message, const QString& fallback) const;

    // ErrorNotifier.
    void errorToast(const QString& message) override;

    // The tone of each type: error red, success green, information blue.
    static QColor toneOf(Type type);

signals:
    void toastsChanged();
    void hasHostChanged();

private:
    struct Toast {
        int id;
        Type type;
        Style style;
        QString title;
        QString description;
        qint64 durationMs;
        std::unique_ptr<ClockTimer> timer;
    };
    Clock& m_clock;
    std::vector<Toast> m_toasts;
    int m_nextId = 1;
    int m_hosts = 0;
};

}  // namespace pazuno
