#pragma once
// The help screens' QML module, `import Pazuno.Help`: the help centre, the tutorial page,
// the tutorial card and thumbnail, and the two pieces other screens place to point at a
// tutorial (TutorialPromptCard, TutorialHelpLink). The `Help` singleton answers them
// from the registered TutorialService (nothing is offered without one) and moves the
// user to a tutorial.

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include "features/help/controllers/help_controller.h"
#include "features/help/controllers/tutorial_player_controller.h"
#include "features/help/services/tutorial_service.h"

namespace pazuno {

class HelpBridge final : public QObject {
    Q_OBJECT
    // Moves whenever what the questions below answer may have changed.
    Q_PROPERTY(int revision READ revision NOTIFY changed)
    Q_PROPERTY(bool available READ available NOTIFY changed)
    Q_PROPERTY(QString supportEmail READ supportEmail CONSTANT)
public:
    explicit HelpBridge(QObject* parent = nullptr);

    [[nodiscard]] int revision() const;
    [[nodiscard]] bool available() const;
    [[nodiscard]] static QString supportEmail();

    // The registered help centre controller, built at this look-up when it was deleted.
    Q_INVOKABLE pazuno::HelpController* controller() const;

    Q_INVOKABLE bool shouldOffer(const QString& id) const;
    // The card of a tutorial the user can see; an empty map otherwise.
    Q_INVOKABLE QVariantMap tutorial(const QString& id) const;
    // The prompt's "Watch tutorial": dismisses the prompt, then opens the tutorial.
    Q_INVOKABLE void watchFromPrompt(const QString& id) const;
    // The prompt's "Skip": dismisses it and records "tutorial_skipped".
    Q_INVOKABLE void skip(const QString& id) const;
    // Pushes the tutorial page (it checks the tutorial itself).
    Q_INVOKABLE static void openTutorial(const QString& id);
    // Opens a mail to support in the system's mail application; the outcome is ignored.
    Q_INVOKABLE static void emailSupport();

    // The page's controller (RecordControllers: registered under the tutorial's id and
    // shared by every page of that tutorial); null when there is no service or the user
    // cannot see the tutorial.
    Q_INVOKABLE pazuno::TutorialPlayerController* openPlayer(const QString& id) const;
    // A page of the tutorial closed: the controller goes with the last of them.
    Q_INVOKABLE static void closePlayer(pazuno::TutorialPlayerController* controller);

signals:
    void changed();

private:
    QPointer<TutorialService> m_service;
};

namespace HelpScreensModule {
inline constexpr auto uri = "Pazuno.Help";
inline constexpr auto resourceFolder = ":/qml/Pazuno/Help";
// Registers the module once per process (with the design module it builds on).
QStringList registerTypes();
}  // namespace HelpScreensModule

}  // namespace pazuno
