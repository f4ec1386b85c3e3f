#pragma once
// A setting the device could not keep (its store refused the write: a full disk). The
// choice holds for this run and the next start shows the one kept before; the user is told
// once per refused write, through the toast, so nobody believes it kept.

#include <QString>

#include "core/network/session_hooks.h"
#include "core/services/lifecycle/service_registry.h"

namespace pazuno {

inline QString settingNotSavedMessage() {
    return QStringLiteral(
        "Couldn't save this setting on this device. Free up some storage space and try again.");
}

inline void saySettingNotSaved() {
    if (auto* notifier = registry().maybeFind<ErrorNotifier>())
        notifier->errorToast(settingNotSavedMessage());
}

}  // namespace pazuno
