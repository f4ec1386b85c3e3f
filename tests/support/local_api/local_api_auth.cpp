// The sign-in and session endpoints of the local API (sign-in, the second factor, token
// refresh, sign-out, workspaces, a new business) and registration with its contact codes.

#include <QRegularExpression>

#include "support/local_api/local_api_model.h"

namespace pazuno::test {

// ---------------------------------------------------------------- accounts

void LocalApi::State::installAccounts() {
    // A sign-in ends in one of two ways: a full session, or a challenge that /auth/mfa/verify
    // later exchanges for one. The checks run in a fixed order (password, active account,
    // reachable business), and each failure leaves through fail, so the lines below may use
    // account without testing it again.
    on("POST", QStringLiteral("/auth/login"), [this](const RecordedRequest& r) {
        const Json body = bodyObject(r);
        const QString email = requiredText(body, "email");
        const QString password = optionalText(body, "password");
        if (password.isEmpty()) invalid(QStringLiteral("password is required"));
        Account* account = accountByEmail(email);
        // The same answer for an unknown address and a wrong password.
        if (!account || !sameBytes(hash(password, account->salt), account->passwordHash))
            fail(401, "INVALID_CREDENTIALS", QStringLiteral("Invalid email or password"));
        // Tested after the password, so only a caller who knows the password learns that the
        // account is disabled.
        if (!account->active)
            fail(403, "ACCOUNT_DISABLED", QStringLiteral("Account has been disabled"));
        // An empty id means that no business is left to open a session in. It is refused before
        // the second factor, so no challenge is stored and no code is sent for a sign-in that
        // could not finish.
        const QString businessId = defaultBusinessOf(*account);
        if (businessId.isEmpty())
            fail(403, "NO_BUSINESS",
                 QStringLiteral("Your access to all businesses has been revoked"));
        if (account->secondFactor) {
            const QString challenge = QStringLiteral("ch_") + randomHex(24);
            // The upper bound of bounded is exclusive, so the code lies between 100000 and 999999:
            // six digits, with no leading zero to lose when the number becomes text.
            const QString code =
                QString::number(QRandomGenerator::system()->bounded(100000, 1000000));
            // The challenge stores the uid and not the account pointer. The verify step looks the
            // account up again and so has to handle one that is gone by then.
            challenges.insert(
                challenge, Challenge{account->uid, code, now().addSecs(options.challengeSeconds)});
            deliverCode(normalEmail(account->email), code);
            Json data = Json::object();
            data["mfaRequired"] = true;
            data["challengeToken"] = s(challenge);
            data["factors"] = Json::array({"email_otp", "backup_code"});
            data["factor"] = "email_otp";
            data["message"] =
                s(QStringLiteral("Enter the 6-digit code we sent to %1.").arg(account->email));
            return okAnswer(data, QStringLiteral("Verification required"));
        }
        Session& session = openSession(*account, businessId);
        noteSignInDevice(*account, session, body, now());
        return sessionAnswer(session, QStringLiteral("Login successful"));
    });

    // The second step of a sign-in. The challenge token stands in for the password that was
    // already checked, and a right code uses the challenge up. Unless the request names a factor,
    // the code is taken as the e-mailed one.
    on("POST", QStringLiteral("/auth/mfa/verify"), [this](const RecordedRequest& r) {
        const Json body = bodyObject(r);
        const QString challengeToken = requiredText(body, "challengeToken");
        const QString code = requiredText(body, "code");
        const QString factor = optionalText(body, "factor").isEmpty()
                                   ? QStringLiteral("email_otp")
                                   : optionalText(body, "factor");
        auto it = challenges.find(challengeToken);
        // The challenge is already expired at the exact moment of its expiry time. An expired
        // entry is removed here, when it is next presented, and the caller gets the same answer as
        // for an unknown token.
        if (it == challenges.end() || it->expires <= now()) {
            if (it != challenges.end()) challenges.erase(it);
            fail(401, "MFA_CHALLENGE_EXPIRED",
                 QStringLiteral("Your verification has expired. Sign in again."));
        }
        Account* account = accountById(it->uid);
        bool right = false;
        if (factor == QLatin1String("email_otp")) {
            right = sameBytes(code.toUtf8(), it->code.toUtf8());
        } else if (factor == QLatin1String("backup_code") && account) {
            // Backup codes are stored in upper case by createAccount, so the typed code is raised
            // to upper case before the search. indexOf gives -1 when the code is not in the list.
            const qsizetype at = account->backupCodes.indexOf(code.toUpper());
            if (at >= 0) {
                account->backupCodes.removeAt(at);  // each backup code works once
                right = true;
            }
        } else {
            // Reached by an unknown factor, and also by backup_code when the account is gone. It
            // leaves before the wrong-attempt count, so such a request does not use up one of the
            // tries.
            invalid(QStringLiteral("This verification method is not available"));
        }
        if (!right) {
            // The count is raised before it is compared, so the try that brings it to 5 also
            // removes the challenge. That try still gets INVALID_MFA_CODE; the next one finds no
            // challenge and gets MFA_CHALLENGE_EXPIRED.
            if (++it->wrongAttempts >= 5) challenges.erase(it);
            fail(400, "INVALID_MFA_CODE", QStringLiteral("The verification code is not correct"));
        }
        // Removed before the session is opened, so the same challenge and code cannot open a
        // second one. The missing account is reported only after this, which means the challenge
        // is spent in that case too.
        challenges.erase(it);
        if (!account) notFound(QStringLiteral("Account"));
        return sessionAnswer(openSession(*account, defaultBusinessOf(*account)),
                             QStringLiteral("Device verified"));
    });

    // Looks for the session that holds the token and renews both tokens in place, so the client
    // stays in the same session. A closed session, an expired token and an unknown token all leave
    // the loop for the one 401 at the end.
    on("POST", QStringLiteral("/auth/refresh-token"), [this](const RecordedRequest& r) {
        const Json body = bodyObject(r);
        const QString token = requiredText(body, "refreshToken");
        for (auto& session : sessions) {
            // Tested before the current token and for each session on the way, because a spent
            // token no longer equals refreshToken and would otherwise pass as merely unknown,
            // leaving its session open.
            if (session->spentRefreshTokens.contains(token)) {
                // A rotated token presented again: someone kept a copy. End the session.
                session->open = false;
                break;
            }
            if (session->refreshToken != token) continue;
            if (!session->open || session->refreshExpires <= now()) break;
            Account* account = accountById(session->uid);
            if (!account || !account->active)
                fail(401, "AUTHENTICATION_ERROR", QStringLiteral("Account has been disabled"));
            // The new tokens are written into the session, so the answer has to be built after
            // this call and not from values read earlier.
            issueTokens(*session);
            return okAnswer(Json{{"token", s(session->accessToken)},
                                 {"refreshToken", s(session->refreshToken)}},
                            QStringLiteral("Token refreshed"));
        }
        fail(401, "INVALID_REFRESH_TOKEN", QStringLiteral("Invalid or expired refresh token"));
    });

    on("POST", QStringLiteral("/auth/logout"), [this](const RecordedRequest& r) {
        Caller c = caller(r);
        // The session stays in the list and is only marked closed. The refresh route tests this
        // flag, so the refresh token of a closed session is turned down even before its expiry
        // time.
        c.session->open = false;
        return okAnswer(Json::object(), QStringLiteral("Logged out"));
    });

    on("GET", QStringLiteral("/auth/account/profile"), [this](const RecordedRequest& r) {
        const Caller c = caller(r);
        return okAnswer(Json{{"profile", userJson(*c.account, c.session->businessId)}},
                        QStringLiteral("Profile"));
    });

    // The session's business profile: {"success", "data", "timestamp"}.
    on("GET", QStringLiteral("/business/profile"), [this](const RecordedRequest& r) {
        const Caller c = caller(r);
        return FakeResponse::json(200, Json{{"success", true},
                                            {"message", "Business profile"},
                                            {"data", profileBusinessJson(*c.business)},
                                            {"timestamp", s(isoText(now()))}});
    });

    on("GET", QStringLiteral("/auth/workspaces"), [this](const RecordedRequest& r) {
        const Caller c = caller(r);
        Json list = Json::array();
        const QString preferred = defaultBusinessOf(*c.account);
        for (const auto& m : c.account->memberships) {
            // A membership can name a business that the lookup does not find. It is left out of
            // the list, so the answer can be shorter than the list of memberships.
            const Business* b = business(m.businessId);
            if (!b) continue;
            list.push_back(Json{{"businessId", s(b->id)},
                                {"businessName", s(b->name)},
                                {"businessType", nullable(b->businessType)},
                                {"role", m.owner ? "owner" : s(m.role)},
                                {"isDefault", b->id == preferred}});
        }
        return okAnswer(Json{{"workspaces", list}}, QStringLiteral("Workspaces"));
    });

    on("POST", QStringLiteral("/auth/switch-workspace"), [this](const RecordedRequest& r) {
        const Caller c = caller(r);
        const QString target = requiredText(bodyObject(r), "targetBusinessId");
        // An unknown business gives 404 and a known one without a membership gives 403. Both are
        // settled before the current session is closed, so a refused switch leaves the caller
        // signed in.
        if (!business(target)) notFound(QStringLiteral("Business"));
        if (!c.account->membership(target))
            fail(403, "FORBIDDEN", QStringLiteral("You are not a member of this business"));
        // The old session ends: its tokens belong to the other business.
        c.session->open = false;
        return sessionAnswer(openSession(*c.account, target), QStringLiteral("Switched business"));
    });

    on("POST", QStringLiteral("/auth/workspaces/default"), [this](const RecordedRequest& r) {
        const Caller c = caller(r);
        const QString target = requiredText(bodyObject(r), "businessId");
        if (!c.account->membership(target)) notFound(QStringLiteral("Business"));
        // Changes only the stored preference. The current session keeps its business; to move
        // there the client uses /auth/switch-workspace.
        c.account->defaultBusinessId = target;
        return okAnswer(Json::object(), QStringLiteral("Default business updated"));
    });

    on("POST", QStringLiteral("/auth/businesses"), [this](const RecordedRequest& r) {
        const Caller c = caller(r);
        const Json body = bodyObject(r);
        BusinessSeed seed;
        seed.name = requiredText(body, "businessName");
        seed.businessType = optionalText(body, "businessType").trimmed();
        seed.phone = optionalText(body, "phone").trimmed();
        seed.address = optionalText(body, "address").trimmed();
        seed.city = optionalText(body, "city").trimmed();
        seed.state = optionalText(body, "state").trimmed();
        int owned = 0;
        // Only memberships marked as owner count towards the limit. A person who owns 4 shops and
        // works in 3 others has owned = 4 and may still create one.
        for (const auto& m : c.account->memberships) owned += m.owner ? 1 : 0;
        // Checked before createBusiness, so a refused request leaves no business without an owner
        // behind.
        if (owned >= 5)
            fail(403, "BUSINESS_LIMIT", QStringLiteral("You can own at most 5 businesses."));
        Business& b = createBusiness(seed);
        b.ownerId = c.account->uid;
        const QString id = b.id;
        // Ownership is recorded twice, as ownerId on the business and as the owner flag of the
        // membership, and both have to be set together. The limit above counts the flags.
        c.account->memberships.append(Membership{id, QStringLiteral("admin"), true});
        c.session->open = false;
        return sessionAnswer(openSession(*c.account, id), QStringLiteral("Business created"), 201);
    });
}

// ---------------------------------------------------------------- registration

namespace {

// A 0 followed by ten digits, 11 in all. The pattern is a function-local static, so it is compiled
// once, on first use.
const QRegularExpression& nationalPhone() {
    static const QRegularExpression pattern(QStringLiteral("^0\\d{10}$"));
    return pattern;
}

// Accepts the national form only: 08012345678 passes, while +2348012345678 is refused and not
// converted. The returned text is also the key under which codes and proofs are stored, so the
// send, verify and register routes all have to read the number through here.
QString requiredPhone(const Json& body) {
    const QString phone = requiredText(body, "phone").trimmed();
    if (!nationalPhone().match(phone).hasMatch())
        invalid(QStringLiteral("Enter an 11-digit Nigerian number, like 08012345678"));
    return phone;
}

// Asks for no more than an @ and keeps the letter case as typed. Callers that use the address as a
// key for codes pass it through normalEmail first.
QString requiredEmail(const Json& body) {
    const QString email = requiredText(body, "email").trimmed();
    if (!email.contains(u'@')) invalid(QStringLiteral("Enter a valid email address"));
    return email;
}

}  // namespace

// Stores a new code for the contact, a phone number or a normalised e-mail address. Sending again
// replaces the earlier code, so the latest one counts and the wrong attempts start afresh with it.
QString LocalApi::State::sendContactCode(const QString& contact) {
    const QString code = QString::number(QRandomGenerator::system()->bounded(100000, 1000000));
    contactCodes.insert(contact, ContactCode{code, now().addSecs(options.challengeSeconds)});
    deliverCode(contact, code);
    return code;
}

// The one way out for sign-in codes and contact codes alike. The code is kept in lastCode before
// the outbox is called, and the outbox is optional, so lastCode holds the latest code for a
// contact even when no outbox is set.
void LocalApi::State::deliverCode(const QString& contact, const QString& code) {
    lastCode.insert(contact, code);
    if (options.outbox) options.outbox(contact, code);
}

// Exchanges a right code for a proof token. The code is used up and the token stands for the
// contact for 30 minutes, so a later request can show that the contact was verified. Each refusal
// leaves through fail, and registration depends on that being an ApiError it can catch.
QString LocalApi::State::checkContactCode(const QString& contact, const QString& code) {
    auto it = contactCodes.find(contact);
    if (it == contactCodes.end() || it->expires <= now()) {
        if (it != contactCodes.end()) contactCodes.erase(it);
        fail(400, "OTP_EXPIRED", QStringLiteral("That code has expired. Send a new code."));
    }
    if (!sameBytes(code.trimmed().toUtf8(), it->code.toUtf8())) {
        // Wrong tries one to four answer OTP_INVALID and keep the code. The fifth removes it and
        // answers OTP_TOO_MANY_ATTEMPTS, after which even the right code is answered with
        // OTP_EXPIRED.
        if (++it->wrongAttempts >= 5) {
            contactCodes.erase(it);
            fail(400, "OTP_TOO_MANY_ATTEMPTS",
                 QStringLiteral("Too many wrong codes. Send a new code."));
        }
        fail(400, "OTP_INVALID",
             QStringLiteral("That code is not correct. Check it and try again."));
    }
    contactCodes.erase(it);
    const QString token = QStringLiteral("vt_") + randomHex(24);
    contactProofs.insert(token, ContactProof{contact, now().addSecs(30 * 60)});
    return token;
}

// Returns the contact that a token proves, without using the token up. The caller compares the
// contact with the one entered and removes the proof once its own request has succeeded.
// missingCode is the error code for an empty token.
QString LocalApi::State::provenContact(const QString& token, const char* missingCode) {
    if (token.isEmpty()) fail(400, missingCode, QStringLiteral("Verify your phone number first."));
    const auto it = contactProofs.constFind(token);
    if (it == contactProofs.cend() || it->expires <= now())
        fail(400, "VERIFICATION_TOKEN_INVALID",
             QStringLiteral("Your phone verification has expired. Verify your number again."));
    return it->contact;
}

void LocalApi::State::installRegistration() {
    on("POST", QStringLiteral("/auth/phone/send-otp"), [this](const RecordedRequest& r) {
        sendContactCode(requiredPhone(bodyObject(r)));
        return okAnswer(Json{{"message", "We sent a 6-digit code to your WhatsApp."}},
                        QStringLiteral("Code sent"));
    });
    on("POST", QStringLiteral("/auth/phone/verify-otp"), [this](const RecordedRequest& r) {
        const Json body = bodyObject(r);
        const QString token = checkContactCode(requiredPhone(body), requiredText(body, "code"));
        return okAnswer(Json{{"phoneVerificationToken", s(token)}},
                        QStringLiteral("Phone verified"));
    });
    on("POST", QStringLiteral("/auth/email/send-otp"), [this](const RecordedRequest& r) {
        // The same normalisation is applied here and in the verify route below. The code is stored
        // under that text, so a difference between the two would make a right code look expired.
        sendContactCode(normalEmail(requiredEmail(bodyObject(r))));
        return okAnswer(Json{{"message", "We sent a 6-digit code to your email."}},
                        QStringLiteral("Code sent"));
    });
    on("POST", QStringLiteral("/auth/email/verify-otp"), [this](const RecordedRequest& r) {
        const Json body = bodyObject(r);
        const QString token =
            checkContactCode(normalEmail(requiredEmail(body)), requiredText(body, "code"));
        return okAnswer(Json{{"emailVerificationToken", s(token)}},
                        QStringLiteral("Email verified"));
    });

    // A new account with its first business, owned by it. The WhatsApp number must carry a
    // proof; an address of a closed account is restored with a code e-mailed to it.
    on("POST", QStringLiteral("/auth/register"), [this](const RecordedRequest& r) {
        // Every field is read and checked before anything is stored, so a request with a bad field
        // costs the client neither its phone proof nor a half-made account.
        const Json body = bodyObject(r);
        const QString email = requiredEmail(body);
        const QString password = requiredText(body, "password");
        if (password.size() < 8) invalid(QStringLiteral("Password must be at least 8 characters"));
        const QString businessName = requiredText(body, "businessName").trimmed();
        if (businessName.size() < 2)
            invalid(QStringLiteral("Business name must be at least 2 characters"));
        const QString firstName = requiredText(body, "firstName").trimmed();
        const QString lastName = requiredText(body, "lastName").trimmed();
        if (firstName.isEmpty() || lastName.isEmpty())
            invalid(QStringLiteral("Enter both your first and last name"));
        const QString phone = requiredPhone(body);
        BusinessSeed seed;
        seed.name = businessName;
        seed.businessType = optionalText(body, "businessType").trimmed();
        seed.phone = phone;
        seed.address = optionalText(body, "address").trimmed();
        seed.city = optionalText(body, "city").trimmed();
        seed.state = optionalText(body, "state").trimmed();
        seed.referredBy = businessWithReferralCode(optionalText(body, "referralCode"));
        const QString otp = optionalText(body, "emailOtp");
        const QString tokenText = optionalText(body, "phoneVerificationToken");
        // Phone and e-mail proofs share one store, so comparing the contact also turns down an
        // e-mail token sent here. The proof is only read at this point and is spent further down.
        if (provenContact(tokenText, "PHONE_VERIFICATION_REQUIRED") != phone)
            fail(400, "VERIFICATION_MISMATCH",
                 QStringLiteral("The verified number is not the number you entered."));

        Account* existing = accountByEmail(email);
        if (existing && existing->active)
            fail(409, "CONFLICT", QStringLiteral("An account with this email already exists."));
        if (existing) {
            // The first of two calls to restore a closed account. The phone proof is left unspent,
            // because the client repeats the whole request with emailOtp and the same phone token.
            if (otp.isEmpty()) {
                sendContactCode(normalEmail(existing->email));
                return okAnswer(Json{{"otpRequired", true}},
                                QStringLiteral("Enter the code we sent to your email to restore "
                                               "your account."));
            }
            // Settled before the code is checked, because a right code is used up by the check and
            // would be wasted if the account had no business to open.
            const QString businessId = defaultBusinessOf(*existing);
            if (businessId.isEmpty()) notFound(QStringLiteral("Business"));
            try {
                checkContactCode(normalEmail(existing->email), otp);
            } catch (const ApiError& e) {
                // The same error code and message go out with status 401 in place of the 400 that
                // checkContactCode uses.
                fail(401, e.code.c_str(), QString::fromUtf8(e.what()));
            }
            contactProofs.remove(tokenText);
            // Restoring sets a new password and keeps the account's stored names, phone and
            // businesses. The names and business details in the request are checked above but not
            // copied.
            existing->active = true;
            setPassword(*existing, password);
            existing->updatedAt = now();
            return sessionAnswer(openSession(*existing, businessId),
                                 QStringLiteral("Account restored"), 200, true);
        }

        // The checks are done by now, so the proof is spent and the records are made. The business
        // comes first because the membership needs its id; its ownerId follows once the account
        // has a uid.
        contactProofs.remove(tokenText);
        Business& b = createBusiness(seed);
        auto a = std::make_unique<Account>();
        a->uid = newId("usr");
        a->email = email;
        a->firstName = firstName;
        a->lastName = lastName;
        a->phone = phone;
        setPassword(*a, password);
        a->memberships = {Membership{b.id, QStringLiteral("admin"), true}};
        a->createdAt = a->updatedAt = now();
        b.ownerId = a->uid;
        // After the move the local pointer is empty, so the account is reached through
        // accounts.back() from here on.
        accounts.push_back(std::move(a));
        return sessionAnswer(openSession(*accounts.back(), b.id),
                             QStringLiteral("Registration successful"), 201);
    });
}

// Adds an account straight from a seed, with no contact codes and no proof. An empty password is
// an error of the calling code and not of a request, so it throws std::invalid_argument and not an
// API error.
Account& LocalApi::State::createAccount(const LocalApi::AccountSeed& seed) {
    if (seed.password.isEmpty()) throw std::invalid_argument("an account needs a password");
    auto a = std::make_unique<Account>();
    a->uid = newId("usr");
    a->email = seed.email.trimmed();
    a->firstName = seed.firstName;
    a->lastName = seed.lastName;
    a->phone = seed.phone;
    setPassword(*a, seed.password);
    a->secondFactor = seed.secondFactor;
    // Stored in upper case to match the verify route, which raises the typed code before searching
    // for it.
    for (const auto& code : seed.backupCodes) a->backupCodes << code.toUpper();
    a->active = seed.active;
    a->memberships = seed.memberships;
    a->createdAt = a->updatedAt = now();
    for (const auto& m : seed.memberships) {
        // A membership may name a business that does not exist; it is kept, and no owner is set.
        // When several seeded accounts own the same business, the one created last becomes its
        // ownerId.
        if (Business* b = business(m.businessId); b && m.owner) b->ownerId = a->uid;
    }
    accounts.push_back(std::move(a));
    return *accounts.back();
}

}  // namespace pazuno::test
