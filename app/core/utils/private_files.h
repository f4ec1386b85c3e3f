#pragma once
// Shop data belongs to the user who runs the application: every folder we keep it
// in under the per-user folders is owner-only (0700) and every file in it too
// (0600). Installs of older versions made them 0755 and 0644, so the helpers
// below tighten what already exists as well as what they create.

#include <QFileDevice>
#include <QString>

namespace pazuno::files {

inline constexpr QFileDevice::Permissions ownerOnlyFile =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner;
inline constexpr QFileDevice::Permissions ownerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// Creates folder (with its parents) when missing and makes the folder itself
// owner-only. False when it cannot be created or its mode cannot be set.
[[nodiscard]] bool makePrivateFolder(const QString& folder);

// Makes an existing file owner-only. True when there is no such file.
bool makePrivateFile(const QString& path);

// Creates an empty owner-only file when there is none, so that whatever fills it
// later (SQLite, for one, gives its companion files the mode of the main file)
// never makes it readable by others; an existing file is made owner-only.
bool createPrivateFile(const QString& path);

}  // namespace pazuno::files
