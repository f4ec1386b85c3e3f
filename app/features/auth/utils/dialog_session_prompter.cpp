/*
 * Turns a session question into a dialog of the registered DialogCenter, and the dialog's outcome
 * back into a PromptChoice. The center is looked up at each call and not kept. canAsk also wants a
 * host attached, while ask tests only for the center, so canAsk is the test to make first.
 */
#include "features/auth/utils/dialog_session_prompter.h"

#include "core/services/lifecycle/service_registry.h"
#include "core/widgets/dialog_center.h"

namespace pazuno {

bool DialogSessionPrompter::canAsk() const {
    auto* center = registry().maybeFind<DialogCenter>();
    return center && center->hasHost();
}

DialogRequest DialogSessionPrompter::requestOf(const PromptDialog& dialog) {
    DialogRequest request;
    request.title = dialog.title;
    request.icon = dialog.icon;
    request.message = dialog.message;
    request.confirmLabel = dialog.primaryLabel;
    request.cancelLabel = dialog.secondaryLabel;
    request.destructive = dialog.destructive;
    // Label and icon are set together: without a label both stay at the defaults of DialogRequest.
    if (!dialog.alternateLabel.isEmpty()) {
        request.alternateLabel = dialog.alternateLabel;
        request.alternateIcon = QStringLiteral("cloud_sync");
    }
    return request;
}

QCoro::Task<PromptChoice> DialogSessionPrompter::ask(PromptDialog dialog) {
    auto* center = registry().maybeFind<DialogCenter>();
    if (!center) co_return PromptChoice::dismissed;
    QCoro::Task<DialogOutcome> showing = center->show(requestOf(dialog));
    const DialogOutcome outcome = co_await showing;
    switch (outcome) {
        case DialogOutcome::confirm:
            co_return PromptChoice::primary;
        case DialogOutcome::cancel:
            co_return PromptChoice::secondary;
        case DialogOutcome::alternate:
            // Only a question that offers a third answer shows its button.
            if (!dialog.alternateLabel.isEmpty()) co_return PromptChoice::alternate;
            break;
        case DialogOutcome::dismissed:
            break;
    }
    // Reached by a dismissal and by an alternate outcome to a question that has no third answer.
    co_return PromptChoice::dismissed;
}

}  // namespace pazuno
