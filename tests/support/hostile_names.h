#pragma once
// Names a hostile server (or a careless typist) can give a record: markup, an image tag
// pointing at the test's own server, ten thousand characters, right-to-left marks. Every
// place that shows a name from data takes the table.

#include <QString>
#include <QTest>

#include "support/fake_api_server.h"

namespace pazuno::test::hostile {

// The picture the image tag points at, on the test's own server: a request for it means a
// name was read as markup.
inline QString picturePath() { return QStringLiteral("/hostile-picture.png"); }

// Adds the column "name" with a row per kind of hostile name; "%PICTURE%" stands for the
// picture's address until `resolve` puts the server's in.
inline void addRows() {
    QTest::addColumn<QString>("name");
    QTest::newRow("markup") << QStringLiteral(
        "<b>BOLD</b> <i>Rice</i> &amp; <font color=\"red\">Beans</font><br>50kg");
    QTest::newRow("image tag") << QStringLiteral(
        "Malt <img src=\"%PICTURE%\" width=\"64\" height=\"64\"> drink");
    QTest::newRow("10,000 characters") << QStringLiteral("Long") + QString(9996, u'W');
    QTest::newRow("right-to-left marks")
        << QStringLiteral("\u202Eknird tlaM\u202C \u200F<u>Zobo</u>\u200E");
}

inline QString resolve(QString name, const FakeApiServer& server) {
    return name.replace(QStringLiteral("%PICTURE%"),
                        server.origin().toString() + picturePath());
}

}  // namespace pazuno::test::hostile
