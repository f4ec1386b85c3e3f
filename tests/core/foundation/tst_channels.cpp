#include <QtTest>

#include "core/plugins/platform_channel.h"
#include "pazuno/engine/channels.h"
#include "support/fake_channel.h"
#include "support/test_environment.h"

using pazuno::PlatformChannel;
using pazuno::engine::ChannelReply;
using pazuno::engine::LocalMessenger;
using pazuno::engine::MethodCall;
using pazuno::engine::MethodResponder;

class TestChannels : public QObject {
    Q_OBJECT
private slots:
    void replyKinds() {
        LocalMessenger messenger;
        pazuno::test::FakeChannel fake(messenger, "pazuno/test");
        fake.answer("ping", ChannelReply::success(QVariantMap{{"pong", 1}}));
        fake.answer("fail", ChannelReply::failure("denied", "Not allowed"));
        PlatformChannel channel("pazuno/test", &messenger);

        auto ok = pazuno::test::await(channel.invoke("ping", QVariantList{1, "a"}));
        QVERIFY(ok.ok());
        QCOMPARE(ok.value.toMap().value("pong").toInt(), 1);
        auto err = pazuno::test::await(channel.invoke("fail"));
        QCOMPARE(err.kind, ChannelReply::Kind::error);
        QCOMPARE(err.error.code, QString("denied"));
        auto missing = pazuno::test::await(channel.invoke("unknown"));
        QCOMPARE(missing.kind, ChannelReply::Kind::notImplemented);
        auto noChannel =
            pazuno::test::await(PlatformChannel("pazuno/none", &messenger).invoke("x"));
        QCOMPARE(noChannel.kind, ChannelReply::Kind::notImplemented);
        QCOMPARE(fake.calls().first().arguments.toList().at(1).toString(), QString("a"));
    }

    void repliesNeverArriveInsideTheCall() {
        LocalMessenger messenger;
        messenger.setMethodHandler("pazuno/sync",
                                   [](const MethodCall&, MethodResponder r) { r.success(1); });
        bool replied = false;
        messenger.invokeMethod("pazuno/sync", "now", {},
                               [&](const ChannelReply&) { replied = true; });
        QVERIFY(!replied);
        QTRY_VERIFY(replied);
    }

    void laterAndDroppedAnswers() {
        LocalMessenger messenger;
        std::optional<MethodResponder> held;
        messenger.setMethodHandler("pazuno/slow", [&](const MethodCall& call, MethodResponder r) {
            if (call.method == "hold") held.emplace(std::move(r));
            // "drop": the responder goes out of scope unanswered.
        });
        QList<ChannelReply::Kind> kinds;
        messenger.invokeMethod("pazuno/slow", "hold", {},
                               [&](const ChannelReply& r) { kinds << r.kind; });
        messenger.invokeMethod("pazuno/slow", "drop", {},
                               [&](const ChannelReply& r) { kinds << r.kind; });
        QTRY_COMPARE(kinds.size(), 1);
        QCOMPARE(kinds.first(), ChannelReply::Kind::notImplemented);
        held->success("done");
        held->error("late", "second answer is ignored");
        QTRY_COMPARE(kinds.size(), 2);
        QCOMPARE(kinds.last(), ChannelReply::Kind::success);
        // A later call's reply comes after any stray second answer would have.
        messenger.invokeMethod("pazuno/slow", "drop", {},
                               [&](const ChannelReply& r) { kinds << r.kind; });
        QTRY_COMPARE(kinds.size(), 3);
        QCOMPARE(kinds.last(), ChannelReply::Kind::notImplemented);
    }

    // Every call in flight when the messenger goes away is answered then: an answer on its
    // way as it was given, every other one with an error of its own ("closed"), a call
    // made from such an answer too. Nothing is answered twice.
    void callsInFlightAreAnsweredWhenTheMessengerGoes() {
        auto messenger = std::make_unique<LocalMessenger>();
        std::optional<MethodResponder> held;
        std::optional<MethodResponder> late;
        messenger->setMethodHandler("pazuno/slow", [&](const MethodCall& call, MethodResponder r) {
            (call.method == "hold" ? held : late).emplace(std::move(r));
        });
        QMap<QString, QList<ChannelReply>> answers;
        auto record = [&](const QString& name) {
            return [&answers, name](const ChannelReply& reply) { answers[name] << reply; };
        };
        messenger->invokeMethod("pazuno/slow", "hold", {}, record("held"));
        messenger->invokeMethod("pazuno/slow", "answered", {}, record("answered"));
        QCoreApplication::processEvents();  // dispatched; the handler keeps the responders
        QVERIFY(held.has_value() && late.has_value());
        messenger->invokeMethod("pazuno/slow", "queued", {}, record("queued"));
        LocalMessenger* raw = messenger.get();
        messenger->invokeMethod("pazuno/slow", "queued", {}, [&, raw](const ChannelReply& reply) {
            answers["caller"] << reply;
            raw->invokeMethod("pazuno/slow", "again", {}, record("again"));
        });
        late->success(QStringLiteral("answered"));  // on its way, not yet delivered
        QVERIFY(answers.isEmpty());

        messenger.reset();
        QCOMPARE(answers.value("answered").size(), 1);
        QVERIFY(answers.value("answered").first().ok());
        QCOMPARE(answers.value("answered").first().value.toString(), QString("answered"));
        for (const char* name : {"held", "queued", "caller", "again"}) {
            QCOMPARE(answers.value(name).size(), 1);
            const ChannelReply reply = answers.value(name).first();
            QCOMPARE(reply.kind, ChannelReply::Kind::error);
            QCOMPARE(reply.error.code, QString::fromLatin1(pazuno::engine::channelClosedError));
            QVERIFY(reply.isClosed());
        }
        held->success(1);  // too late: nobody hears it, nothing breaks
        QCoreApplication::processEvents();
        QCOMPARE(answers.value("held").size(), 1);
    }

    // A client bound to a messenger keeps calling after the engine has gone (a chain of
    // secure-store writes resumed by the "closed" answers): each later call is answered
    // "closed" at once instead of reaching the destroyed messenger.
    void aChannelOutlivingItsMessengerAnswersClosed() {
        auto messenger = std::make_unique<LocalMessenger>();
        messenger->setMethodHandler("pazuno/test",
                                    [](const MethodCall&, MethodResponder r) { r.success(1); });
        PlatformChannel channel("pazuno/test", messenger.get());
        QVERIFY(pazuno::test::await(channel.invoke("x")).ok());
        messenger.reset();
        const ChannelReply reply = pazuno::test::await(channel.invoke("x"));
        QVERIFY(reply.isClosed());
        QCOMPARE(channel.listen([](const QVariant&) {}), 0);
    }

    // settle() carries out now what was asked and delivers the answers, with no turn of
    // the event loop: the engine does this before its plug-ins go.
    void settleCarriesOutWhatWasAsked() {
        LocalMessenger messenger;
        QStringList done;
        messenger.setMethodHandler("pazuno/store", [&](const MethodCall& call, MethodResponder r) {
            done << call.method;
            r.success();
        });
        int answered = 0;
        for (const char* method : {"write", "delete"})
            messenger.invokeMethod("pazuno/store", method, {},
                                   [&](const ChannelReply& reply) { answered += reply.ok(); });
        messenger.settle();
        QCOMPARE(done, QStringList({"write", "delete"}));
        QCOMPARE(answered, 2);
    }

    void eventsReachListenersOfTheirChannelOnly() {
        LocalMessenger messenger;
        PlatformChannel channel("pazuno/connectivity", &messenger);
        QVariantList seen;
        QVariantList witness;
        const int id = channel.listen([&](const QVariant& e) { seen << e; });
        channel.listen([&](const QVariant& e) { witness << e; });
        PlatformChannel("pazuno/other", &messenger).listen([&](const QVariant&) {
            seen << "wrong";
        });
        messenger.sendEvent("pazuno/connectivity", "wifi");
        QTRY_COMPARE(seen, QVariantList({"wifi"}));
        channel.removeListener(id);
        messenger.sendEvent("pazuno/connectivity", "none");
        QTRY_COMPARE(witness, QVariantList({"wifi", "none"}));
        QCOMPARE(seen, QVariantList({"wifi"}));
    }
};

PAZUNO_TEST_MAIN(TestChannels)
#include "tst_channels.moc"
