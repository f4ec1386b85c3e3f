#pragma once
// The tones of status badges and the states of sync chips, and the one mapping
// from a status word of the server or the local database ("paid", "overdue",
// "in_progress" …) to a badge tone and a readable label.

#include <QColor>
#include <QObject>
#include <QString>
#include <optional>

#include "core/theme/pazuno_colors.h"

namespace pazuno {

namespace PazunoStatusNs {
Q_NAMESPACE
enum class PazunoStatus { success, warning, danger, info, neutral };
Q_ENUM_NS(PazunoStatus)
}  // namespace PazunoStatusNs

namespace PazunoSyncStateNs {
Q_NAMESPACE
enum class PazunoSyncState { online, syncing, offline, error };
Q_ENUM_NS(PazunoSyncState)
}  // namespace PazunoSyncStateNs

using PazunoStatusNs::PazunoStatus;
using PazunoSyncStateNs::PazunoSyncState;

struct TonePair {
    QColor background;
    QColor foreground;
};

// The tone as the QML badge names it: "success", "warning", "danger", "info", "neutral".
QString toneName(PazunoStatus tone);
// The tone's background and foreground tokens.
TonePair toneColors(PazunoStatus tone, const PazunoColors& colors);
// The state's chip pair.
TonePair syncStateColors(PazunoSyncState state, const PazunoColors& colors);

struct PazunoStatusBadge {
    Q_GADGET
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(pazuno::PazunoStatusNs::PazunoStatus tone MEMBER tone CONSTANT)
    Q_PROPERTY(QString accessibleLabel READ accessibleLabel CONSTANT)
public:
    QString label;
    PazunoStatus tone = PazunoStatus::neutral;

    // The badge for a status word: normalised (lower case, trimmed, blanks to "_") for
    // the tone and the fixed label; without a fixed label, the word as given, humanised.
    static PazunoStatusBadge fromString(const QString& word);
    // The fixed label of a normalised word in the UI language, or nothing.
    static std::optional<QString> translated(const QString& normalised);
    // "_" to blanks, trimmed; a word without capitals gets its first letter upper-cased.
    static QString humanize(const QString& word);
    // What assistive technology reads: "Paid status".
    [[nodiscard]] QString accessibleLabel() const;
};

namespace PazunoSyncChip {
// "Online", "Syncing", "Offline", "Sync error" in the UI language.
QString defaultLabel(PazunoSyncState state);
}  // namespace PazunoSyncChip

}  // namespace pazuno

Q_DECLARE_METATYPE(pazuno::PazunoStatusBadge)
