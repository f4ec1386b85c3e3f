#pragma once
// The session's questions asked on screen: each PromptDialog opens as the kit's
// dialog in the current window (through the registered DialogCenter and the root
// page's DialogHost), and the button pressed comes back as the choice. Registered
// at start-up as the SessionPrompter.

#include "features/auth/utils/session_prompts.h"

namespace pazuno {

struct DialogRequest;

class DialogSessionPrompter final : public SessionPrompter {
public:
    // A screen is there to ask on: a dialog center is registered and a host attached.
    [[nodiscard]] bool canAsk() const override;
    // The main button is `primary`, the second `secondary`, the third (when the question
    // has one) `alternate`; anything else (the window closing, Escape, a tap outside) is
    // `dismissed`.
    QCoro::Task<PromptChoice> ask(PromptDialog dialog) override;

    // The dialog as the kit draws it.
    static DialogRequest requestOf(const PromptDialog& dialog);
};

}  // namespace pazuno
