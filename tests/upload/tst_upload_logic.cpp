// The request body and the service addresses, checked without a network.
#include "upload/MultipartBody.h"
#include "upload/ServiceUrls.h"
#include "upload/UploadFailure.h"

#include <QRandomGenerator>
#include <QTest>
#include <QUrlQuery>

class UploadLogicTest : public QObject {
    Q_OBJECT
private slots:
    void oneByteBodyIsExact();
    void bodyLengthFollowsTheFormula_data();
    void bodyLengthFollowsTheFormula();
    void deviceReadsThePiecesAsOneStream();
    void deviceSharesTheDataWithoutCopying();
    void deviceSeeksAnywhere();

    void uploadUrl_data();
    void uploadUrl();
    void faqUrl();
    void acceptedAnswers_data();
    void acceptedAnswers();
    void sharedLink();
    void failureKinds();
    void serviceNamesCarryNoCredentials();
    void sharePages_data();
    void sharePages();
    void redditTakesTheWholeLinkEncoded();
};

void UploadLogicTest::oneByteBodyIsExact() {
    const QByteArray expected = "--Ax3WQkoke\r\n"
                                "Content-Disposition: form-data; name=\"attachment\";"
                                "filename=\"video.mp4\"\r\n"
                                "Content-Type: video/mp4\r\n"
                                "\r\n"
                                "Z"
                                "\r\n--Ax3WQkoke--\r\n";
    QCOMPARE(expected.size(), 130);
    const QByteArray body =
        MultipartBody::build("Z", "attachment", "video.mp4", "video/mp4", "Ax3WQkoke");
    QCOMPARE(body, expected);
    QCOMPARE(MultipartBody::contentTypeHeader("Ax3WQkoke"),
             QByteArray("multipart/form-data; boundary=Ax3WQkoke"));
}

void UploadLogicTest::bodyLengthFollowsTheFormula_data() {
    QTest::addColumn<int>("dataSize");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("contentType");
    QTest::addColumn<QString>("boundary");
    QTest::newRow("app") << 1 << "attachment"
                         << "video.mp4"
                         << "video/mp4"
                         << "Ax3WQkoke";
    QTest::newRow("larger") << 70000 << "f"
                            << "a b.bin"
                            << "application/octet-stream"
                            << "----------0123456789";
    QTest::newRow("latin1") << 17 << QString::fromUtf8("ação") << QString::fromUtf8("vídeo.mp4")
                            << "video/mp4"
                            << "b";
}

void UploadLogicTest::bodyLengthFollowsTheFormula() {
    QFETCH(int, dataSize);
    QFETCH(QString, name);
    QFETCH(QString, fileName);
    QFETCH(QString, contentType);
    QFETCH(QString, boundary);
    const QByteArray data(dataSize, 'd');
    const QByteArray body = MultipartBody::build(data, name, fileName, contentType, boundary);
    const qsizetype b = boundary.size(), n = name.size(), f = fileName.size(),
                    c = contentType.size();
    QCOMPARE(body.size(), dataSize + (2 + b + 2) + (38 + n + 2 + 10 + f + 3) + (14 + c + 4) +
                              (2 + 2 + b + 2 + 2));
    // Text goes out as Latin-1, one byte per character.
    QVERIFY(body.contains(fileName.toLatin1()));
}

void UploadLogicTest::deviceReadsThePiecesAsOneStream() {
    QByteArray data(100000, Qt::Uninitialized);
    for (auto& ch : data)
        ch = char(QRandomGenerator::global()->bounded(256));
    const QByteArray expected =
        MultipartBody::build(data, "attachment", "video.mp4", "video/mp4", "Ax3WQkoke");
    MultipartBodyDevice device(
        MultipartBody::prefix("attachment", "video.mp4", "video/mp4", "Ax3WQkoke"), data,
        MultipartBody::suffix("Ax3WQkoke"));
    QVERIFY(device.open(QIODevice::ReadOnly));
    QVERIFY(!device.isSequential());
    QCOMPARE(device.size(), expected.size());
    // Odd read sizes so that reads straddle the joins between the pieces.
    QByteArray got;
    const int sizes[] = {1, 7, 113, 4096, 65521, 3};
    int i = 0;
    while (!device.atEnd()) {
        const QByteArray piece = device.read(sizes[i++ % 6]);
        QVERIFY(!piece.isEmpty());
        got += piece;
    }
    QCOMPARE(got, expected);
    QCOMPARE(device.read(10), QByteArray());
    QVERIFY(!device.open(QIODevice::WriteOnly));
}

void UploadLogicTest::deviceSharesTheDataWithoutCopying() {
    const QByteArray data(1 << 20, 'v');
    MultipartBodyDevice device("head", data, "tail");
    QCOMPARE(device.dataPiece().constData(), data.constData());
}

void UploadLogicTest::deviceSeeksAnywhere() {
    const QByteArray data = "0123456789";
    MultipartBodyDevice device("<<", data, ">>");
    QVERIFY(device.open(QIODevice::ReadOnly));
    QVERIFY(device.seek(1));
    QCOMPARE(device.read(4), QByteArray("<012"));
    QVERIFY(device.seek(11));
    QCOMPARE(device.readAll(), QByteArray("9>>"));
    QVERIFY(device.atEnd());
    QVERIFY(device.reset());
    QCOMPARE(device.readAll(), QByteArray("<<0123456789>>"));
    QVERIFY(!device.seek(15));
    QVERIFY(!device.seek(-1));
}

void UploadLogicTest::uploadUrl_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("expected");
    QTest::newRow("default") << "127.0.0.1:8080"
                             << "http://127.0.0.1:8080/upload.php?width=640&height=480";
    QTest::newRow("name") << "videos.example.org"
                          << "http://videos.example.org/upload.php?width=640&height=480";
    QTest::newRow("spaces") << "  example.org  "
                            << "http://example.org/upload.php?width=640&height=480";
    QTest::newRow("https base") << "https://videos.example.org"
                                << "https://videos.example.org/upload.php?width=640&height=480";
    QTest::newRow("base with folder") << "https://example.org/sub/"
                                      << "https://example.org/sub/upload.php?width=640&height=480";
    QTest::newRow("http base with port") << "http://10.0.0.5:9000"
                                         << "http://10.0.0.5:9000/upload.php?width=640&height=480";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("blank") << "   "
                           << "";
    QTest::newRow("other scheme") << "ftp://example.org"
                                  << "";
    QTest::newRow("scheme without host") << "https://"
                                         << "";
}

void UploadLogicTest::uploadUrl() {
    QFETCH(QString, host);
    QFETCH(QString, expected);
    const QUrl url = ServiceUrls::uploadUrl(host, 640, 480);
    if (expected.isEmpty()) {
        QVERIFY(!url.isValid());
        return;
    }
    QVERIFY(url.isValid());
    QCOMPARE(url.toString(), expected);
    const QUrlQuery query(url);
    QCOMPARE(query.queryItemValue("width"), QString("640"));
    QCOMPARE(query.queryItemValue("height"), QString("480"));
}

void UploadLogicTest::faqUrl() {
    QCOMPARE(ServiceUrls::faqUrl("127.0.0.1:8080").toString(),
             QString("http://127.0.0.1:8080/faq"));
    QCOMPARE(ServiceUrls::faqUrl("https://example.org/sub/").toString(),
             QString("https://example.org/sub/faq"));
    QVERIFY(!ServiceUrls::faqUrl("").isValid());
    QCOMPARE(ServiceUrls::uploadUrl("example.org", 16, 4096).toString(),
             QString("http://example.org/upload.php?width=16&height=4096"));
}

void UploadLogicTest::acceptedAnswers_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("http") << "http://127.0.0.1:8080/video.php/ab.mp4" << true;
    QTest::newRow("https") << "https://videos.example.org/v/1" << true;
    QTest::newRow("capital scheme") << "HTTP://example.org/v" << false;
    QTest::newRow("mixed case") << "Https://example.org/v" << false;
    QTest::newRow("html") << "<html><body>Service down</body></html>" << false;
    QTest::newRow("message") << "Upload failed" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("leading space") << " http://example.org" << false;
    QTest::newRow("scheme only prefix") << "http:/example.org" << false;
}

void UploadLogicTest::acceptedAnswers() {
    QFETCH(QString, answer);
    QFETCH(bool, accepted);
    QCOMPARE(ServiceUrls::isAcceptedAnswer(answer), accepted);
}

void UploadLogicTest::sharedLink() {
    QCOMPARE(ServiceUrls::sharedLink("https://v.example/1.mp4", "br"),
             QString("https://v.example/1.mp4?lang=pt"));
    QCOMPARE(ServiceUrls::sharedLink("https://v.example/1.mp4", "es"),
             QString("https://v.example/1.mp4?lang=es"));
    QCOMPARE(ServiceUrls::sharedLink("https://v.example/1.mp4", "en"),
             QString("https://v.example/1.mp4?lang=en"));
}

void UploadLogicTest::sharePages_data() {
    QTest::addColumn<int>("network");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("key");
    QTest::newRow("facebook") << int(SocialNetwork::Facebook) << "www.facebook.com"
                              << "/sharer/sharer.php"
                              << "u";
    QTest::newRow("twitter") << int(SocialNetwork::Twitter) << "twitter.com"
                             << "/intent/tweet"
                             << "url";
    QTest::newRow("reddit") << int(SocialNetwork::Reddit) << "www.reddit.com"
                            << "/submit"
                            << "url";
}

void UploadLogicTest::sharePages() {
    QFETCH(int, network);
    QFETCH(QString, host);
    QFETCH(QString, path);
    QFETCH(QString, key);
    // A link with characters that would break the query if they were not encoded.
    const QString link = "https://v.example/a b+c&d=e.mp4?lang=pt";
    const QUrl url = ServiceUrls::sharePageUrl(static_cast<SocialNetwork>(network), link);
    QVERIFY(url.isValid());
    QCOMPARE(url.scheme(), QString("https"));
    QCOMPARE(url.host(), host);
    QCOMPARE(url.path(), path);
    const QUrlQuery query(url);
    QCOMPARE(query.queryItems().size(), 1);
    QCOMPARE(query.queryItems().first().first, key);
    QCOMPARE(query.queryItemValue(key, QUrl::FullyDecoded), link);
    // What the browser gets: nothing of the link left unencoded that a query parser splits on.
    const QByteArray encoded = url.toEncoded();
    const QByteArray value = encoded.mid(encoded.indexOf('=') + 1);
    QVERIFY(!value.contains('&'));
    QVERIFY(!value.contains('+'));
    QVERIFY(!value.contains(' '));
    QVERIFY(!value.contains('='));
}

void UploadLogicTest::failureKinds() {
    // What a retry queue may try again, for the failures no loopback test can provoke.
    const UploadContext context{QUrl("https://bob:hunter2@videos.example.org:8443/upload.php"),
                                "/cfg/Clipnest.conf"};
    using E = QNetworkReply::NetworkError;
    using K = UploadFailure::Kind;
    const struct {
        E code;
        K kind;
        bool transient;
    } cases[] = {
        {E::ConnectionRefusedError, K::Refused, true},
        {E::HostNotFoundError, K::Unreachable, true},
        {E::RemoteHostClosedError, K::Unreachable, true},
        {E::TimeoutError, K::Timeout, true},
        {E::TemporaryNetworkFailureError, K::Unreachable, true},
        {E::ProxyConnectionRefusedError, K::Unreachable, true},
        {E::SslHandshakeFailedError, K::Secure, false},
        {E::ProtocolFailure, K::Other, true},
        {E::ContentAccessDenied, K::Other, false},
    };
    for (const auto& c : cases) {
        const UploadFailure f = UploadFailures::forNetworkError(
            context, c.code, "Error with https://bob:hunter2@videos.example.org:8443/upload.php");
        QCOMPARE(f.kind, c.kind);
        QCOMPARE(f.isTransient(), c.transient);
        QVERIFY2(f.message.contains("https://videos.example.org:8443"), qPrintable(f.message));
        QVERIFY2(!f.message.contains("hunter2"), qPrintable(f.message));
    }
    QVERIFY(UploadFailures::stalled(context, 30).isTransient());
    for (int status : {500, 502, 503, 504, 507, 429, 408})
        QVERIFY(UploadFailures::forStatus(context, status, {}, {}, {}).isTransient());
    for (int status : {400, 401, 403, 404, 405, 413, 415, 301, 307})
        QVERIFY(!UploadFailures::forStatus(context, status, {}, {}, {}).isTransient());
    QVERIFY(!UploadFailures::forAnswer(context, ServiceUrls::AnswerProblem::NoHost).isTransient());
    QVERIFY(!UploadFailures::answerTooLong(context).isTransient());
    // A relative Location is resolved against the upload address, without its credentials.
    const UploadFailure moved =
        UploadFailures::forStatus(context, 308, {}, {}, QUrl("/v2/upload.php"));
    QCOMPARE(moved.redirectTarget, QUrl("https://videos.example.org:8443/v2/upload.php"));
    QVERIFY(!moved.message.contains("hunter2"));
    // Without a settings file the messages still say where to look.
    const UploadFailure refused =
        UploadFailures::forNetworkError({context.url, {}}, E::ConnectionRefusedError, {});
    QVERIFY2(refused.message.endsWith("\"Service host\" setting in the program's settings."),
             qPrintable(refused.message));
}

void UploadLogicTest::serviceNamesCarryNoCredentials() {
    const QUrl url("http://u:p%40ss@h.example:81/upload.php?width=1");
    QCOMPARE(ServiceUrls::displayAddress(url), QString("http://h.example:81"));
    QCOMPARE(ServiceUrls::withoutCredentials(url),
             QString("http://h.example:81/upload.php?width=1"));
    QCOMPARE(UploadFailures::serviceText("  a\nb\tc  ", "text/plain; charset=utf-8"),
             QString("a b c"));
    QCOMPARE(UploadFailures::serviceText("<p>x</p>", "text/html"), QString());
    QCOMPARE(UploadFailures::serviceText(QByteArray(5000, 'x'), "text/plain"), QString());
    QCOMPARE(UploadFailures::serviceText("caf\xc3\xa9", {}), QString("caf\u00e9"));
}

void UploadLogicTest::redditTakesTheWholeLinkEncoded() {
    // Reddit's submit page takes the link as `url`; its own '?', '&', '=', '+' and blanks stay
    // inside the one value.
    const QUrl url = ServiceUrls::sharePageUrl(
        SocialNetwork::Reddit, QStringLiteral("https://v.example/a b+c&d=e.mp4?lang=pt"));
    QCOMPARE(url.toString(QUrl::FullyEncoded),
             QStringLiteral("https://www.reddit.com/submit?url=https%3A%2F%2Fv.example%2Fa%20b%2Bc%"
                            "26d%3De.mp4%3Flang%3Dpt"));
    // The third slot stays the third: the value travels as a plain int.
    QCOMPARE(int(SocialNetwork::Reddit), 2);
}

QTEST_GUILESS_MAIN(UploadLogicTest)
#include "tst_upload_logic.moc"
