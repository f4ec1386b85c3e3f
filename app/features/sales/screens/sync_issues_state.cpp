/*
 * Turns the queue rows that could not be synced into card maps for QML and runs the user's
 * refresh, retry and discard actions. A change in the controller's lists leads to rebuild, which
 * refills both card lists; the labels and counts are then worked out from those cards and the
 * engine's state. Actions run as coroutines through start and finishAction, which signals their
 * end. Discarding takes two steps: requestDiscard holds the operation, then confirmDiscard or
 * cancelDiscard releases it. Controller and engine may both be absent, so each use checks first.
 */
#include "features/sales/screens/sync_issues_state.h"

#include <QDebug>

#include "core/services/session/liveness_guard.h"
#include "core/services/sync/offline_sync_service.h"
#include "core/services/user_settings/locale_service.h"
#include "core/utils/extensions.h"
#include "core/utils/spawn.h"
#include "core/widgets/pazuno_money.h"
#include "l10n/app_localizations.h"

namespace pazuno {

namespace {

QString text(const QString& english, const QString& hausa) {
    return appStrings()->text(english, hausa);
}

// The head must already end with the opening bracket: "Retry all (" with 3 gives "Retry all (3)".
QString counted(const QString& head, qsizetype n) {
    return head + QString::number(n) + QLatin1Char(')');
}

}  // namespace

namespace sync_issues {

// Makes a queue type readable: " price_CHANGE " becomes "Price change". Only underscores turn into
// spaces, and a blank type falls back to the general word.
QString typeLabel(const QString& type) {
    QString label = type.trimmed();
    label.replace(QLatin1Char('_'), QLatin1Char(' '));
    label = label.toLower();
    if (label.isEmpty()) return text(QStringLiteral("Change"), QStringLiteral("Canji"));
    return label.left(1).toUpper() + label.mid(1);
}

// Only 1 takes the singular wording; 0 reads "0 items need attention".
QString attentionLabel(int count) {
    if (count == 1)
        return text(QStringLiteral("1 item needs attention"),
                    QStringLiteral("Abu 1 yana buƙatar kulawa"));
    const QString n = QString::number(count);
    return text(n + QStringLiteral(" items need attention"),
                QStringLiteral("Abubuwa ") + n + QStringLiteral(" suna buƙatar kulawa"));
}

// Builds one card from a queue row. The stopped flag picks the chip and the fallback explanation:
// rebuild passes true for errors and false for conflicts.
QVariantMap issueCard(const db::LocalSyncQueue& row, bool stopped) {
    const Json payload = SyncIssuesController::parsePayload(row.payloadJson);
    QVariantMap card;
    card[QStringLiteral("operationId")] = row.operationId;
    card[QStringLiteral("stopped")] = stopped;
    card[QStringLiteral("chipLabel")] =
        typeLabel(row.type) + QStringLiteral(" · ") +
        (stopped ? text(QStringLiteral("Stopped retrying"), QStringLiteral("An daina gwadawa"))
                 : text(QStringLiteral("Not accepted"), QStringLiteral("Ba a karɓa ba")));
    card[QStringLiteral("time")] = DateTimeExtentions::toDate(row.clientTimestamp);

    // Both payload fields are optional. Their JSON type is tested before get(), which throws on a
    // mismatch, so a missing, null or wrongly typed field just leaves its text empty and its flag
    // false.
    const auto name = payload.find("customerName");
    const auto total = payload.find("totalAmount");
    const bool nameIsText = name != payload.end() && name->is_string();
    const bool totalIsNumber = total != payload.end() && total->is_number();
    // Either field is enough for the line: a payload with a total but no name sets this flag, with
    // customerName empty.
    card[QStringLiteral("hasCustomerLine")] = nameIsText || totalIsNumber;
    card[QStringLiteral("customerName")] =
        nameIsText ? json::toQString(name->get<std::string>()) : QString();
    card[QStringLiteral("hasAmount")] = totalIsNumber;
    card[QStringLiteral("amount")] =
        totalIsNumber ? PazunoMoney::format(total->get<double>()) : QString();
    card[QStringLiteral("reference")] =
        text(QStringLiteral("Reference "), QStringLiteral("Lamba ")) + row.operationId;

    // A recorded conflict message is shown as it is. An absent and an empty one count the same,
    // and both get the wording below; a stopped row with retryCount 5 starts "We tried 5 times and
    // stopped."
    QString explanation = row.conflictMessage.value_or(QString());
    if (explanation.isEmpty()) {
        const QString tries = QString::number(row.retryCount);
        explanation =
            stopped ? text(QStringLiteral("We tried ") + tries +
                               QStringLiteral(" times and stopped. It's still saved on this phone. "
                                              "Tap Retry when you're back online."),
                           QStringLiteral("Mun gwada sau ") + tries +
                               QStringLiteral(" sannan muka daina. Har yanzu yana nan a wannan "
                                              "wayar. Danna Sake gwadawa idan kun dawo kan layi."))
                    : text(QStringLiteral("The server didn't accept this change. Use Retry all to "
                                          "try again, or discard it if you no longer need it."),
                           QStringLiteral("Sabar ba ta karɓi wannan canjin ba. Yi amfani da Sake "
                                          "gwada duka, ko ku watsar da shi idan ba ku buƙata."));
    }
    card[QStringLiteral("explanation")] = explanation;
    return card;
}

}  // namespace sync_issues

SyncIssuesState::SyncIssuesState(QObject* parent) : SyncIssuesContext(parent) {
    m_controller = registry().maybeFind<SyncIssuesController>();
    m_engine = registry().maybeFind<OfflineSyncService>();
    if (m_controller) {
        connect(m_controller, &SyncIssuesController::issuesChanged, this,
                &SyncIssuesState::rebuild);
        // Loading and syncing do not alter the cards, so these signals only make QML read the
        // properties again, without a rebuild.
        connect(m_controller, &SyncIssuesController::isLoadingChanged, this,
                &SyncIssuesState::changed);
    }
    if (m_engine)
        connect(m_engine, &OfflineSyncService::isSyncingChanged, this, &SyncIssuesState::changed);
    // The signals report later changes only; this call picks up rows the controller already holds.
    rebuild();
}

// Both lists are emptied first, so repeated signals never duplicate cards, and without a
// controller they stay empty. The signal comes once, after both are filled, so QML doesn't read a
// half-built state.
void SyncIssuesState::rebuild() {
    m_errorCards.clear();
    m_conflictCards.clear();
    if (m_controller) {
        for (const auto& row : m_controller->errors())
            m_errorCards << sync_issues::issueCard(row, true);
        for (const auto& row : m_controller->conflicts())
            m_conflictCards << sync_issues::issueCard(row, false);
    }
    emit changed();
}

bool SyncIssuesState::isLoading() const { return m_controller && m_controller->isLoading(); }
bool SyncIssuesState::isSyncing() const { return m_engine && m_engine->isSyncing(); }
// Counts the built cards, not the controller's rows, so the total agrees with the two section
// headers.
int SyncIssuesState::totalCount() const {
    return int(m_errorCards.size() + m_conflictCards.size());
}

// Shows no count while syncing, the same state in which retryAll refuses to start.
QString SyncIssuesState::retryAllLabel() const {
    if (isSyncing()) return text(QStringLiteral("Syncing…"), QStringLiteral("Ana daidaitawa…"));
    return counted(text(QStringLiteral("Retry all ("), QStringLiteral("Sake gwada duka (")),
                   totalCount());
}

// Uses the same isSyncing() test as summaryChipLabel; change both together, or the chip's state
// and text will disagree.
int SyncIssuesState::summaryChipState() const { return isSyncing() ? 1 : 3; }

QString SyncIssuesState::summaryChipLabel() const {
    if (isSyncing()) return text(QStringLiteral("Syncing"), QStringLiteral("Ana daidaitawa"));
    return sync_issues::attentionLabel(totalCount());
}

QString SyncIssuesState::errorHeader() const {
    return counted(text(QStringLiteral("Couldn't sync ("), QStringLiteral("Ba a daidaita ba (")),
                   m_errorCards.size());
}

QString SyncIssuesState::conflictHeader() const {
    return counted(
        text(QStringLiteral("Needs your decision ("), QStringLiteral("Yana buƙatar shawararku (")),
        m_conflictCards.size());
}

// Empty while no discard is pending. A pending "sale.create" gets the stronger warning about
// losing the sale; other types, and an operation whose type was not found, get the general one.
QString SyncIssuesState::discardQuestion() const {
    if (m_pendingDiscard.isEmpty()) return {};
    if (m_pendingDiscardType.trimmed() == QLatin1String("sale.create"))
        return text(QStringLiteral("This sale is saved only on this phone. Discarding deletes it, "
                                   "and any credit debt recorded with it, for good."),
                    QStringLiteral("Wannan sayarwar tana nan a wannan wayar kaɗai. Watsar da ita "
                                   "zai share ta, da duk bashin da aka rubuta tare da ita, "
                                   "har abada."));
    return text(QStringLiteral("This change will not be sent to your account. This can't be "
                               "undone."),
                QStringLiteral("Ba za a tura wannan canjin zuwa asusunku ba. Ba za a iya "
                               "mayar da shi ba."));
}

// The task is moved along because a QCoro task cannot be copied.
void SyncIssuesState::start(QCoro::Task<void> task) {
    spawn(finishAction(std::move(task)), QStringLiteral("[SyncIssues] the action"));
}

// Takes the task by value so the coroutine frame owns it across the suspension. This object may be
// destroyed while the task runs, so the guard is made before the wait and tested before the
// signal. Exceptions are caught here, so actionFinished follows a failed action as well as a
// successful one.
QCoro::Task<void> SyncIssuesState::finishAction(QCoro::Task<void> task) {
    const LivenessGuard guard(this);
    try {
        co_await task;
    } catch (...) {
        // Reported, and the screen still hears that the action ended.
        reportBackgroundFailure(std::current_exception(),
                                QStringLiteral("[SyncIssues] the action"));
    }
    if (guard) emit actionFinished();
}

void SyncIssuesState::refresh() {
    if (m_controller) start(m_controller->loadConflicts());
}

void SyncIssuesState::retry(const QString& operationId) {
    if (m_controller) start(m_controller->retryOperation(operationId, this));
}

// Refused while a sync is running; nothing starts then, so no actionFinished follows either.
void SyncIssuesState::retryAll() {
    if (!m_controller || isSyncing()) return;
    start(m_controller->retryAll(this));
}

// Keeps the id and a copy of the type, so discardQuestion does not depend on the row staying
// listed. A new request replaces the pending one.
void SyncIssuesState::requestDiscard(const QString& operationId) {
    if (operationId.isEmpty()) return;
    m_pendingDiscard = operationId;
    // Cleared before the search, so an operation found in neither list doesn't inherit the
    // previous request's type.
    m_pendingDiscardType.clear();
    if (m_controller) {
        // Walks both lists in place; taking their addresses requires errors() and conflicts() to
        // return references.
        for (const auto* list : {&m_controller->errors(), &m_controller->conflicts()})
            for (const auto& row : *list)
                if (row.operationId == operationId) m_pendingDiscardType = row.type;
    }
    emit pendingDiscardChanged();
}

// The id is copied first because cancelDiscard clears it. Clearing before the start closes the
// question at once, and a second confirm finds an empty id and does nothing.
void SyncIssuesState::confirmDiscard() {
    const QString operationId = m_pendingDiscard;
    cancelDiscard();
    if (operationId.isEmpty() || !m_controller) return;
    start(m_controller->discardOperation(operationId, this));
}

// Returns early when nothing is pending, so pendingDiscardChanged fires only on a real change.
void SyncIssuesState::cancelDiscard() {
    if (m_pendingDiscard.isEmpty()) return;
    m_pendingDiscard.clear();
    m_pendingDiscardType.clear();
    emit pendingDiscardChanged();
}

}  // namespace pazuno
