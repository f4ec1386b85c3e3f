#include "core/services/platform_channel.h"
#include "pazuno/engine/channels.h"
#include "support/fake_channel.h"
#include "support/test_environment.h"

#include <QtTest>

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
        auto noChannel = pazuno::test::await(PlatformChannel("pazuno/none", &messenger).invoke("x"));
        QCOMPARE(noChannel.kind, ChannelReply::Kind::notImplemented);
        QCOMPARE(fake.calls().first().arguments.toList().at(1).toString(), QString("a"));
    }

    void repliesNeverArriveInsideTheCall() {
        LocalMessenger messenger;
        messenger.setMethodHandler("pazuno/sync", [](const MethodCall&, MethodResponder r) { r.success(1); });
        bool replied = false;
        messenger.invokeMethod("pazuno/sync", "now", {}, [&](const ChannelReply&) { replied = true; });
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
        messenger.invokeMethod("pazuno/slow", "hold", {}, [&](const ChannelReply& r) { kinds << r.kind; });
        messenger.invokeMethod("pazuno/slow", "drop", {}, [&](const ChannelReply& r) { kinds << r.kind; });
        QTRY_COMPARE(kinds.size(), 1);
        QCOMPARE(kinds.first(), ChannelReply::Kind::notImplemented);
        held->success("done");
        held->error("late", "second answer is ignored");
        QTRY_COMPARE(kinds.size(), 2);
        QCOMPARE(kinds.last(), ChannelReply::Kind::success);
        // A later call's reply comes after any stray second answer would have.
        messenger.invokeMethod("pazuno/slow", "drop", {}, [&](const ChannelReply& r) { kinds << r.kind; });
        QTRY_COMPARE(kinds.size(), 3);
        QCOMPARE(kinds.last(), ChannelReply::Kind::notImplemented);
    }

    void eventsReachListenersOfTheirChannelOnly() {
        LocalMessenger messenger;
        PlatformChannel channel("pazuno/connectivity", &messenger);
        QVariantList seen;
        QVariantList witness;
        const int id = channel.listen([&](const QVariant& e) { seen << e; });
        channel.listen([&](const QVariant& e) { witness << e; });
        PlatformChannel("pazuno/other", &messenger).listen([&](const QVariant&) { seen << "wrong"; });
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
