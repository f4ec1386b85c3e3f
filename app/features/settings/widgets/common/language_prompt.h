#pragma once
// The Hausa question around the signed-in shell. It is asked only when the remote switch
// "hausa_prompt_enabled" and the build's Hausa switch are both on; this build has Hausa
// switched off, so it is never asked. An answer stores "languagePromptAnswered" and the
// chosen locale ("en" for "Keep English" too), then starts the preferred-language sync.

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointer>

namespace pazuno {

class LocaleService;
class RemoteConfigService;

// False whenever the build's Hausa switch is off, whatever the inputs.
bool shouldOfferHausa(bool remoteSwitch, LocaleService* locales);

class LanguagePrompt : public QObject {
    Q_OBJECT
    // Both services are registered: the host may ask (it never does without them).
    Q_PROPERTY(bool available READ available CONSTANT)
    // Whether the question should be asked now.
    Q_PROPERTY(bool offer READ offer NOTIFY offerChanged)
public:
    explicit LanguagePrompt(QObject* parent = nullptr);

    [[nodiscard]] bool available() const { return m_remote && m_locales; }
    [[nodiscard]] bool offer() const;

    // Stores the answer ("ha" or "en"); nothing else is accepted.
    QCoro::Task<> answer(QString locale);
    Q_INVOKABLE void answerWith(const QString& locale);

signals:
    void offerChanged();

private:
    RemoteConfigService* m_remote = nullptr;  // app-wide services: they outlive the host
    LocaleService* m_locales = nullptr;
};

}  // namespace pazuno
