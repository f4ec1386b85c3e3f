#pragma once
// The client of the "/auth" endpoint family. Holds no state: the REST client is
// taken from the registry at each call. It stores nothing: the tokens of a session
// answer are stored by the session controller once the answer has become the session. Every operation returns a Result and
// never throws; a transport error, a refused request or an answer that cannot
// be read becomes a Failure through Failure::fromException.

#include <qcoro/qcorotask.h>

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/network/result.h"
#include "core/utils/json.h"
#include "features/auth/models/security_models.h"
#include "features/auth/models/session_records.h"

namespace pazuno {

class ApiClient;
struct ApiResponse;

// Where a new shop owner heard of the product; sent as its wire text.
enum class AcquisitionSource {
    facebook,
    instagram,
    tiktok,
    google,
    youtube,
    whatsapp,
    friendOrBusiness,
    marketer,
    other
};
const std::vector<AcquisitionSource>& acquisitionSources();
QString acquisitionSourceWireText(AcquisitionSource source);
QString acquisitionSourceLabel(AcquisitionSource source);

struct LoginRequest {
    QString email;     // trimmed, letter case kept
    QString password;  // trimmed
    std::optional<QString> deviceId;
    std::optional<QString> deviceName;
    std::optional<QString> os;
    std::optional<QString> browser;

    // The body, keys in order; optional keys only when present and not empty.
    [[nodiscard]] Json toJson() const;
};

struct RegistrationRequest {
    QString email;
    QString password;
    QString businessName;
    QString businessType;
    QString firstName;
    QString lastName;
    QString phone;
    QString address;
    QString city;
    QString state;
    std::optional<QString> referralCode;
    std::optional<QString> phoneVerificationToken;
    std::optional<QString> deviceId;
    std::optional<QString> emailOtp;
    std::optional<QString> installId;
    std::optional<AcquisitionSource> acquisitionSource;

    // Ten keys always, six only when present and not empty, in the fixed order.
    [[nodiscard]] Json toJson() const;
};

// The profile update body: names and phone trimmed and only when not empty, then the
// phone proof (untrimmed) when given.
Json profileUpdateBody(const QString& firstName, const QString& lastName, const QString& phone,
                       const std::optional<QString>& phoneVerificationToken);

class AuthRepository {
public:
    QCoro::Task<Result<AuthResponse>> login(LoginRequest request);
    QCoro::Task<Result<AuthResponse>> registerAccount(RegistrationRequest request);
    // GET "/auth/account/profile": the user at "data"."profile". An answer without a
    // profile object is a failure (it must never replace the signed-in user).
    QCoro::Task<Result<CurrentUser>> getProfile();

    QCoro::Task<Result<QString>> updateProfile(QString firstName, QString lastName, QString phone,
                                               std::optional<QString> phoneVerificationToken);
    QCoro::Task<Result<QString>> updatePassword(QString currentPassword, QString newPassword);
    QCoro::Task<Result<QString>> deleteAccount(QString reason);
    QCoro::Task<Result<std::vector<PasskeyModel>>> listPasskeys();
    QCoro::Task<Result<QString>> deletePasskey(QString id);
    QCoro::Task<Result<std::vector<UserDevice>>> listDevices();
    QCoro::Task<Result<QString>> revokeDevice(QString deviceId);
    QCoro::Task<Result<QString>> revokeOtherDevices(QString currentDeviceId);
    QCoro::Task<Result<TotpSetupData>> setupTotp();
    QCoro::Task<Result<QStringList>> enableTotp(QString code);
    QCoro::Task<Result<QString>> disableMfa(QString password);
    QCoro::Task<Result<QStringList>> regenerateBackupCodes();

    // ---- password recovery: the answer's message, or the default text.
    QCoro::Task<Result<QString>> forgotPassword(QString email);
    QCoro::Task<Result<QString>> resetPassword(QString email, QString code, QString newPassword);

    // ---- second factor: the body is challengeToken, factor, code, then the device fields
    // when given and not empty.
    QCoro::Task<Result<AuthResponse>> verifyMfa(QString challengeToken, QString code,
                                                QString factor,
                                                std::optional<QString> deviceId = std::nullopt,
                                                std::optional<QString> deviceName = std::nullopt);

    // ---- one-time codes for a contact. The sends answer the server's message (or the
    // default text); the checks answer the verification token, and an answer without a
    // non-empty token is a failure with the generic text.
    QCoro::Task<Result<QString>> sendEmailOtp(QString email);
    QCoro::Task<Result<QString>> verifyEmailOtp(QString email, QString code);
    QCoro::Task<Result<QString>> sendPhoneOtp(QString phone,
                                              std::optional<QString> installId = std::nullopt);
    QCoro::Task<Result<QString>> verifyPhoneOtp(QString phone, QString code,
                                                std::optional<QString> installId = std::nullopt);

    // The answer body, which must be an object (JsonReadError otherwise).
    static const Json& answerObject(const ApiResponse& response);
    // Its "data" object; nothing when absent or null (JsonReadError when not an object).
    static const Json* answerData(const Json& body);
    // A path segment with every reserved character percent-encoded.
    static QString pathSegment(const QString& id);

private:
    static ApiClient& api();
};

}  // namespace pazuno
