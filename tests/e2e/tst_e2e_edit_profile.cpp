// A person at the keyboard, in the real bundle, against the local API's demo shop: the
// owner reaches "Edit profile" through the settings tab at the window's own sizes, and
// the profile photo's card takes its third of the row beside the details, wide enough
// for its picker. The card is measured on the screen itself: from the left margin of the
// page's body, across the photo card, to the gap before the details card.

#include <QImage>
#include <QtTest>

#include "desktop_session.h"
#include "keyboard_steps.h"
#include "support/test_environment.h"

using namespace pazuno::test::e2e;

namespace {
int deadline() { return scaled(20000); }

// The photo card's width on the screen, or a negative number with *why set. The window
// stands on a black screen; its body's left margin (28 wide) shows the page background
// from below the header to the window's bottom, and the cards start 28 below the header.
qreal photoCardWidth(const QImage& screen, const QSize& window, QString* why) {
    if (screen.isNull()) {
        *why = QStringLiteral("the screen could not be read");
        return -1;
    }
    const auto black = [&](int x, int y) { return (screen.pixel(x, y) & 0xffffff) == 0; };
    int left = 0;
    const int middle = screen.height() / 2;
    while (left < screen.width() && black(left, middle)) ++left;
    int top = 0;
    while (top < screen.height() && black(left + 5, top)) ++top;
    if (left + window.width() > screen.width() || top + window.height() > screen.height()) {
        *why = QStringLiteral("the window was not found on the screen");
        return -1;
    }
    const QRgb background = screen.pixel(left + 5, top + window.height() - 5);
    int body = top;
    while (body < top + window.height() && screen.pixel(left + 5, body) != background) ++body;
    const int y = body + 28 + 10;
    int x = left + 5;
    while (x < left + window.width() && screen.pixel(x, y) == background) ++x;
    const int cardLeft = x;
    while (x < left + window.width() && screen.pixel(x, y) != background) ++x;
    if (y >= top + window.height() || x >= left + window.width()) {
        *why = QStringLiteral("no card beside the details at y=%1").arg(y - top);
        return -1;
    }
    return x - cardLeft;
}
}  // namespace

class TestE2eEditProfile : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        DesktopSession probe;
        if (!probe.available()) QSKIP(qPrintable(probe.unavailableReason()));
    }

    void thePhotoCardTakesItsThird_data() {
        QTest::addColumn<QSize>("window");
        for (const QSize size : {QSize(1024, 640), QSize(1440, 900)})
            QTest::addRow("%dx%d", size.width(), size.height()) << size;
    }
    void thePhotoCardTakesItsThird() {
        QFETCH(QSize, window);
        SessionOptions options;
        options.screen = QSize(1920, 1200);
        options.window = window;
        DesktopSession session(options);
        QString why;
        if (!startSignedIn(session, LocalApi::administrator, QStringLiteral("/"), deadline(), &why))
            QFAIL(qPrintable(why));
        if (!openSettingsTab(session, deadline(), &why) ||
            !openAccountRow(session, 1, QStringLiteral("/settings/edit-profile"),
                            QStringLiteral("the edit profile page"), deadline(), &why))
            QFAIL(qPrintable(why));

        // The body less its margins of 28 holds the two cards 24 apart; the photo's is a
        // third. Waited for, as the page settles after its entrance.
        const qreal expected = (window.width() - 56 - 24) / 3.0;
        qreal width = -1;
        const bool fits = QTest::qWaitFor(
            [&] {
                width = photoCardWidth(session.screen(), window, &why);
                return qAbs(width - expected) <= 4;
            },
            deadline());
        PAZUNO_E2E_VERIFY(session, fits,
                          QStringLiteral("the photo card is %1 px wide, not %2 (%3)")
                              .arg(width)
                              .arg(expected)
                              .arg(why));
    }
};

PAZUNO_TEST_MAIN(TestE2eEditProfile)
#include "tst_e2e_edit_profile.moc"
