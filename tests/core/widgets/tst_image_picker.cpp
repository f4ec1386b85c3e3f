// The image picker's pick sequence, with the desktop's dialog answered by a fake channel:
// the type rule, the size limit and its messages, cancellation and failing uploads.

#include <qcoro/qcorotimer.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "core/plugins/file_selector_client.h"
#include "core/widgets/image_picker.h"
#include "l10n/l10n.h"
#include "support/fake_channel.h"
#include "support/test_environment.h"

using pazuno::ImagePickerController;
using pazuno::engine::ChannelReply;
namespace picker = pazuno::image_picker;

// Runs ImagePickerController through whole picks and checks how each one ends. pickImage() asks
// the selector, which in most of these tests goes through FileSelectorClient and the local
// messenger to the fake channel, and a returned path reaches the pick callback only if its type
// and size pass. A test therefore sets the reply and wires the controller first, awaits
// pickImage(), then reads what the callback recorded and which messages were emitted. QtTest calls
// init() and cleanup() around each data row, so the fake channel is new for every row, while the
// temporary directory and the messenger last for the whole run. The helpers for extensions,
// readable sizes and phone input are checked directly from tables.
class TestImagePicker : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared before m_channel, so it is destroyed after the channel that was built on it.
    pazuno::engine::LocalMessenger m_messenger;
    std::unique_ptr<pazuno::test::FakeChannel> m_channel;

    // Makes a file of exactly the given size without writing image data, which is enough because
    // the pick judges a file by its name and size. Rows that reuse a name share one path: opening
    // for writing empties the old file before it is resized. An empty path means the file could
    // not be opened.
    QString file(const QString& name, qint64 size) {
        const QString path = m_dir.filePath(name);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly)) return {};
        out.resize(size);
        return path;
    }
    // Can be called again within a test to change what the next pick receives.
    void answerWith(const ChannelReply& reply) {
        m_channel->answer(QStringLiteral("openImage"), reply);
    }
    void useFakeDialog(ImagePickerController& controller) {
        controller.setSelector([this] {
            const pazuno::FileSelectorClient client(&m_messenger);
            return client.openImage();
        });
    }

private slots:
    void init() {
        m_channel = std::make_unique<pazuno::test::FakeChannel>(
            m_messenger, QString::fromLatin1(pazuno::engine::channel::fileSelector));
    }
    // Releases the old channel before init() builds the next one. Assigning in init() alone would
    // construct the new channel while the old one still existed on the same messenger and name.
    void cleanup() { m_channel.reset(); }

    void extensionRule_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("png") << "/home/a/logo.png"
                             << "png" << true;
        QTest::newRow("capitals") << "/home/a/LOGO.PNG"
                                  << "png" << true;
        // The dot in the directory "b.c" must not count: the extension comes from the file name
        // alone.
        QTest::newRow("jpeg") << "/a/b.c/photo.JPeG"
                              << "jpeg" << true;
        QTest::newRow("jpg, webp, gif") << "x.jpg"
                                        << "jpg" << true;
        QTest::newRow("webp") << "x.webp"
                              << "webp" << true;
        QTest::newRow("gif") << "x.gif"
                             << "gif" << true;
        QTest::newRow("pdf") << "/home/a/scan.pdf"
                             << "pdf" << false;
        // Without a dot the lowercased file name stands in for the extension, so it fails the type
        // rule and still gives the refusal message something to show.
        QTest::newRow("no extension: the whole name") << "/home/a/Logo"
                                                      << "logo" << false;
        QTest::newRow("after the last backslash") << "C:\\Users\\a\\Shop Logo"
                                                  << "shop logo" << false;
        // The last dot decides, so a harmless-looking inner ".png" does not get the file accepted.
        QTest::newRow("double extension") << "photo.png.exe"
                                          << "exe" << false;
    }
    void extensionRule() {
        QFETCH(QString, path);
        QFETCH(QString, extension);
        QFETCH(bool, accepted);
        QCOMPARE(picker::extensionOf(path), extension);
        QCOMPARE(picker::isAcceptedType(extension), accepted);
    }

    void readableSizes_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        // Rounded to the nearest unit: 350,000 / 1024 is 341.8, shown as 342.
        QTest::newRow("350,000") << qint64(350'000) << "342 KB";
        // The unit is chosen from the byte count before rounding: 1,048,575 / 1024 rounds to 1024
        // but stays in KB, as the file is one byte short of 1 MiB.
        QTest::newRow("just under 1 MiB") << qint64(1'048'575) << "1024 KB";
        QTest::newRow("1 MiB") << qint64(1'048'576) << "1 MB";
        QTest::newRow("1 MiB + 1") << qint64(1'048'577) << "1 MB";
        QTest::newRow("2 MiB") << qint64(2'097'152) << "2 MB";
        // 3,500,000 / 1,048,576 is about 3.34, which rounds down to 3.
        QTest::newRow("3,500,000") << qint64(3'500'000) << "3 MB";
        QTest::newRow("0") << qint64(0) << "0 KB";
    }
    void readableSizes() {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(picker::readableSize(bytes), text);
    }

    void theSequence_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("size");
        // An empty text means that no message may be emitted at all.
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("handedOver");
        // The limit is inclusive: a file of exactly maxBytes is handed over.
        QTest::newRow("exactly the limit passes") << "photo.jpg" << qint64(1'048'576) << "" << true;
        QTest::newRow("one byte more is refused")
            << "photo.jpg" << qint64(1'048'577) << "That image is 1 MB. Choose one under 1 MB."
            << false;
        QTest::newRow("3,500,000 bytes") << "photo.png" << qint64(3'500'000)
                                         << "That image is 3 MB. Choose one under 1 MB." << false;
        QTest::newRow("600,000 bytes in capitals") << "PHOTO.PNG" << qint64(600'000) << "" << true;
        // Ten bytes is far below the limit, so only the type rule can refuse this row and the
        // next.
        QTest::newRow("a document")
            << "scan.pdf" << qint64(10)
            << "Can't use a .pdf file. Choose a JPEG, PNG, WebP or GIF image." << false;
        QTest::newRow("no extension")
            << "Logo" << qint64(10)
            << "Can't use a .logo file. Choose a JPEG, PNG, WebP or GIF image." << false;
    }
    void theSequence() {
        QFETCH(QString, name);
        QFETCH(qint64, size);
        QFETCH(QString, message);
        QFETCH(bool, handedOver);
        const QString path = file(name, size);
        answerWith(ChannelReply::success(QVariantMap{{"path", path}}));
        ImagePickerController controller;
        controller.setMaxBytes(1'048'576);
        useFakeDialog(controller);
        QStringList handed;
        controller.setPickCallback([&](QString chosen) -> QCoro::Task<> {
            handed << chosen;
            co_return;
        });
        QSignalSpy messages(&controller, &ImagePickerController::message);
        pazuno::test::await(controller.pickImage());
        // The callback must get the path exactly as the dialog gave it. For PHOTO.PNG the
        // lowercasing serves the type check only and must not leak into the path.
        QCOMPARE(handed, handedOver ? QStringList{path} : QStringList{});
        QCOMPARE(messages.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) QCOMPARE(messages.first().first().toString(), message);
        QVERIFY(!controller.picking());
    }

    void cancellingShowsNothing() {
        // Cancelling arrives as a successful reply with a flag and no path, so it must not be
        // treated as a failure, which would show a message.
        answerWith(ChannelReply::success(QVariantMap{{"cancelled", true}}));
        ImagePickerController controller;
        useFakeDialog(controller);
        int handed = 0;
        controller.setPickCallback([&](QString) -> QCoro::Task<> {
            ++handed;
            co_return;
        });
        QSignalSpy messages(&controller, &ImagePickerController::message);
        pazuno::test::await(controller.pickImage());
        QCOMPARE(messages.size(), 0);
        QCOMPARE(handed, 0);
        QVERIFY(!controller.picking());
    }

    void failuresSayTryAgain_data() {
        // The number selects the reply in the test below. Only 1, 2 and 3 have a branch there; any
        // other value gets a good path, so the throwing callback is what fails.
        QTest::addColumn<int>("failure");
        QTest::newRow("the upload fails") << 0;
        QTest::newRow("the dialog fails") << 1;
        QTest::newRow("the file is gone") << 2;
        QTest::newRow("no dialog here") << 3;
    }
    void failuresSayTryAgain() {
        QFETCH(int, failure);
        const QString path = file(QStringLiteral("photo.gif"), 600'000);
        if (failure == 1)
            answerWith(ChannelReply::failure("failed", "broken"));
        else if (failure == 2)
            answerWith(ChannelReply::success(QVariantMap{{"path", m_dir.filePath("gone.png")}}));
        else if (failure == 3)
            answerWith(ChannelReply::notImplemented());
        else
            answerWith(ChannelReply::success(QVariantMap{{"path", path}}));
        // No size limit is set here, so the controller's default has to let the 600,000-byte file
        // through for the upload row to reach the callback.
        ImagePickerController controller;
        useFakeDialog(controller);
        int calls = 0;
        controller.setPickCallback([&](QString) -> QCoro::Task<> {
            ++calls;
            // The unreachable co_return after this throw makes the lambda a coroutine. The
            // exception is then kept in the task and surfaces when the task is awaited, as with a
            // real upload, instead of escaping from the call itself.
            throw std::runtime_error("upload failed");
            co_return;
        });
        QSignalSpy messages(&controller, &ImagePickerController::message);
        pazuno::test::await(controller.pickImage());
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().first().toString(),
                 QStringLiteral("Couldn't open the image. Try again."));
        // Only the upload row gets as far as the callback; the other failures must stop the pick
        // before it.
        QCOMPARE(calls, failure == 0 ? 1 : 0);
        // The tile can be tapped again.
        QVERIFY(!controller.picking());
        // A second pick on the same controller has to reach the dialog again. A controller still
        // marked as picking would ignore it, and the count would stay at 1 instead of 2.
        answerWith(ChannelReply::success(QVariantMap{{"cancelled", true}}));
        pazuno::test::await(controller.pickImage());
        QCOMPARE(m_channel->callCount(QStringLiteral("openImage")), 2);
    }

    void aSecondTapDuringAPickDoesNothing() {
        ImagePickerController controller;
        int dialogs = 0;
        controller.setSelector([&]() -> QCoro::Task<pazuno::ImageSelection> {
            ++dialogs;
            // Keeps the first pick suspended inside its dialog, so that the second tap falls in
            // the middle of it.
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
            co_return pazuno::ImageSelection{pazuno::ImageSelection::Outcome::cancelled, {}, {}};
        });
        // QCoro tasks start at once and run to their first suspension, so picking() is already
        // true before anything is awaited.
        auto first = controller.pickImage();
        QVERIFY(controller.picking());
        pazuno::test::await(controller.pickImage());
        QCOMPARE(dialogs, 1);
        // The first pick must finish before the test returns, because its selector refers to
        // locals of this function.
        pazuno::test::await(std::move(first));
        QVERIFY(!controller.picking());
    }

    void phoneFiltering_data() {
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("edited");
        QTest::addColumn<QString>("kept");
        // The 13 digits left after dropping the plus sign and blanks are 2348031234567; the first
        // 11 are kept.
        QTest::newRow("international form") << ""
                                            << "+234 803 123 4567"
                                            << "23480312345";
        QTest::newRow("typed with a blank") << "0803"
                                            << "0803 "
                                            << "0803";
        QTest::newRow("letters and signs dropped") << "080"
                                                   << "080a-1"
                                                   << "0801";
        QTest::newRow("a 13-digit paste keeps 11") << ""
                                                   << "2348031234567"
                                                   << "23480312345";
        QTest::newRow("a twelfth digit is refused") << "08031234567"
                                                    << "080312345678"
                                                    << "08031234567";
        // This row separates refusing from cutting. A 9 typed inside a full number gives 12
        // digits, and cutting to 11 would leave 08031234596, losing the final 7; the previous text
        // is kept instead. In the row above, both ways would give the same result.
        QTest::newRow("a twelfth digit inside is refused") << "08031234567"
                                                           << "080312345967"
                                                           << "08031234567";
        QTest::newRow("eleven digits fit") << "0803123456"
                                           << "08031234567"
                                           << "08031234567";
        // A full previous number must not block an edit that makes it shorter.
        QTest::newRow("deleting") << "08031234567"
                                  << "0803123456"
                                  << "0803123456";
        QTest::newRow("empty") << "1"
                               << ""
                               << "";
    }
    void phoneFiltering() {
        QFETCH(QString, previous);
        QFETCH(QString, edited);
        QFETCH(QString, kept);
        QCOMPARE(pazuno::filterPhoneInput(previous, edited), kept);
    }
};

PAZUNO_TEST_MAIN(TestImagePicker)
#include "tst_image_picker.moc"
