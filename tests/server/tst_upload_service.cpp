// The reference upload service for real: nginx in front of php-fpm, started by
// server/run-local.sh on free loopback ports with private storage folders, fed by HttpUploader,
// by hand-made requests and by raw bytes.
#include "upload/HttpUploader.h"
#include "upload/MultipartBody.h"
#include "upload/ServiceUrls.h"

#include "ServiceHarness.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <csignal>
#include <sys/prctl.h>

using namespace servicetest;

class UploadServiceTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void uploadedVideoComesBackWithRanges();
    void largeVideoIsReadInPieces();
    void phpParsedBodiesToo();
    void badUploadsStoreNothing_data();
    void badUploadsStoreNothing();
    void nothingOutsideTheVideosIsServed_data();
    void nothingOutsideTheVideosIsServed();
    void linkFollowsTheAddressedHost();
    void faqIsAPage();
    void nameInTheQueryToo();
    void hugeDeclaredBodyIsRefusedAndServiceGoesOn();
    void stalledDownloadsDoNotHoldOthersUp();
    void parallelUploadsAreStoredIntact();
    void crossOriginUploadsAreRefused_data();
    void crossOriginUploadsAreRefused();
    void storageCapAnswers507();
    void orphanedIncomingFilesAreRemoved();
    void tokensGuardUploads();

private:
    QString uploadWithUploader(Service& service, const QByteArray& data);
    QByteArray uploadRequest(const Service& service, const QByteArray& extraHeaders,
                             const QByteArray& body) const;

    QTemporaryDir temp;
    QByteArray video; // a real MP4 made by ffmpeg
    Service plain;    // the test desktop's instance, or one started like it
    Service small;    // with a 100000-byte limit
    Service parsed;   // with PHP's own multipart parsing left on, as in a default PHP set-up
    Service capped;   // with a small total storage cap
    Service guarded;  // with access tokens
    QNetworkAccessManager net;
};

void UploadServiceTest::initTestCase() {
    QVERIFY2(!QStandardPaths::findExecutable("nginx", {"/usr/sbin", "/usr/bin"}).isEmpty(),
             "nginx is needed for this test");
    QVERIFY2(!QStandardPaths::findExecutable("ffmpeg").isEmpty(), "ffmpeg is needed");
    QVERIFY(temp.isValid());
    const QString mp4 = temp.filePath("clip.mp4");
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start("ffmpeg", {"-loglevel", "error", "-y", "-f", "lavfi", "-i",
                            "testsrc=duration=1:size=64x48:rate=10", "-pix_fmt", "yuv420p", mp4});
    QVERIFY(ffmpeg.waitForFinished(60000));
    QVERIFY2(ffmpeg.exitCode() == 0, ffmpeg.readAll().constData());
    QFile file(mp4);
    QVERIFY(file.open(QIODevice::ReadOnly));
    video = file.readAll();
    QVERIFY(video.size() > 200);
    QCOMPARE(video.mid(4, 4), QByteArray("ftyp"));

    if (!plain.attach())
        QVERIFY(plain.start(temp.filePath("plain")));
    QVERIFY(small.start(temp.filePath("small"), {"--max-upload", "100000"}));
    QVERIFY(parsed.start(temp.filePath("parsed"), {"--php", "enable_post_data_reading=On"}));
    QVERIFY(capped.start(temp.filePath("capped"), {"--max-storage", "1000000"}));
    QFile tokens(temp.filePath("tokens"));
    QVERIFY(tokens.open(QIODevice::WriteOnly));
    tokens.write("# who may upload\nfirst-token-1234\n\n  second/token+5678  \n");
    tokens.close();
    QVERIFY(guarded.start(temp.filePath("guarded"), {"--token-file", tokens.fileName()}));
}

QString UploadServiceTest::uploadWithUploader(Service& service, const QByteArray& data) {
    HttpUploader uploader;
    uploader.setStallTimeout(kPatienceMs);
    QSignalSpy finished(&uploader, &HttpUploader::finished);
    QSignalSpy errors(&uploader, &HttpUploader::error);
    uploader.upload(ServiceUrls::uploadUrl(service.host(), 64, 48), data, "attachment", "video.mp4",
                    "video/mp4", "Ax3WQkoke");
    if (!finished.wait(kPatienceMs + 60000) || !errors.isEmpty())
        return errors.isEmpty() ? QString("no answer") : "error: " + errors.at(0).at(0).toString();
    return finished.at(0).at(0).toString();
}

QByteArray UploadServiceTest::uploadRequest(const Service& service, const QByteArray& extraHeaders,
                                            const QByteArray& body) const {
    return "POST /upload.php?width=64&height=48 HTTP/1.1\r\nHost: " + service.host().toLatin1() +
           "\r\nContent-Type: multipart/form-data; boundary=Ax3WQkoke\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n" + extraHeaders + "Connection: close\r\n\r\n" +
           body;
}

void UploadServiceTest::uploadedVideoComesBackWithRanges() {
    QString link = uploadWithUploader(plain, video);
    QVERIFY2(ServiceUrls::isAcceptedAnswer(link), qPrintable(link));
    // The answer is the video's share page; the video itself keeps its own address.
    const QRegularExpression shape("^http://" + QRegularExpression::escape(plain.host()) +
                                   "/v/([0-9a-f]{32})$");
    const auto match = shape.match(link);
    QVERIFY2(match.hasMatch(), qPrintable(link));
    QVERIFY(plain.stored().contains(match.captured(1) + ".mp4"));
    const Response page = get(net, ServiceUrls::sharedLink(link, "br"));
    QCOMPARE(page.status, 200);
    QVERIFY(page.headers.value("content-type").startsWith("text/html"));
    link = videoOf(link);

    const Response whole = get(net, link);
    QCOMPARE(whole.status, 200);
    QCOMPARE(whole.headers.value("content-type"), QByteArray("video/mp4"));
    QCOMPARE(whole.headers.value("accept-ranges"), QByteArray("bytes"));
    QCOMPARE(whole.body, video);

    // What comes back is still a playable video.
    const QString copy = temp.filePath("download.mp4");
    QFile out(copy);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(whole.body);
    out.close();
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                            "stream=width,height", "-of", "csv=p=0", copy});
    QVERIFY(probe.waitForFinished(30000));
    QCOMPARE(probe.readAllStandardOutput().trimmed(), QByteArray("64,48"));

    // The shared link carries "?lang=": the video must still come.
    QCOMPARE(get(net, ServiceUrls::sharedLink(link, "br")).body, video);

    const qsizetype size = video.size();
    const QByteArray total = "/" + QByteArray::number(size);
    Response part = get(net, link, "bytes=100-199");
    QCOMPARE(part.status, 206);
    QCOMPARE(part.body, video.mid(100, 100));
    QCOMPARE(part.headers.value("content-range"), "bytes 100-199" + total);

    part = get(net, link, "bytes=-50");
    QCOMPARE(part.status, 206);
    QCOMPARE(part.body, video.right(50));

    part = get(net, link, "bytes=" + QByteArray::number(size - 10) + "-");
    QCOMPARE(part.status, 206);
    QCOMPARE(part.body, video.right(10));

    part = get(net, link, "bytes=0-" + QByteArray::number(size + 1000));
    QCOMPARE(part.status, 206);
    QCOMPARE(part.body, video);

    for (const QByteArray& bad :
         {"bytes=" + QByteArray::number(size) + "-", QByteArray("bytes=50-10"),
          QByteArray("bytes=abc"), QByteArray("bytes=-0"), QByteArray("lines=1-2")}) {
        part = get(net, link, bad);
        QVERIFY2(part.status == 416, bad.constData());
        QCOMPARE(part.headers.value("content-range"), "bytes */" + QByteArray::number(size));
    }
}

void UploadServiceTest::largeVideoIsReadInPieces() {
    // Beyond PHP's post_max_size, so upload.php reads the body itself.
    const QByteArray big = video + randomBytes(12 * 1024 * 1024);
    const QString link = videoOf(uploadWithUploader(plain, big));
    QVERIFY2(ServiceUrls::isAcceptedAnswer(link), qPrintable(link));
    const Response back = get(net, link);
    QCOMPARE(back.status, 200);
    QCOMPARE(back.body.size(), big.size());
    QCOMPARE(sha1(back.body), sha1(big));
    const Response tail = get(net, link, "bytes=-4096");
    QCOMPARE(tail.body, big.right(4096));
}

void UploadServiceTest::phpParsedBodiesToo() {
    // Where PHP parses multipart bodies itself, a small video comes through PHP's own upload...
    QString link = uploadWithUploader(parsed, video);
    QVERIFY2(ServiceUrls::isAcceptedAnswer(link), qPrintable(link));
    QCOMPARE(get(net, videoOf(link)).body, video);
    // ...one between PHP's upload_max_filesize (2M) and post_max_size (8M) is refused by PHP
    // before any script runs: a clear 413 naming the pool setting, and nothing stored...
    const QByteArray mid = video + randomBytes(5 * 1024 * 1024);
    const QStringList before = parsed.stored();
    const Response refused =
        post(net, parsed.url("/upload.php"), MultipartBody::contentTypeHeader("Ax3WQkoke"),
             multipart("attachment", "video.mp4", mid));
    QCOMPARE(refused.status, 413);
    QVERIFY(refused.body.contains("enable_post_data_reading"));
    QCOMPARE(parsed.stored(), before);
    // ...and one beyond post_max_size reaches upload.php unparsed and is read in pieces.
    const QByteArray big = video + randomBytes(9 * 1024 * 1024);
    link = uploadWithUploader(parsed, big);
    QVERIFY2(ServiceUrls::isAcceptedAnswer(link), qPrintable(link));
    QCOMPARE(sha1(get(net, videoOf(link)).body), sha1(big));
}

void UploadServiceTest::badUploadsStoreNothing_data() {
    QTest::addColumn<QString>("service");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");

    const QByteArray form = "multipart/form-data; boundary=Ax3WQkoke";
    // Bigger than post_max_size: these reach upload.php unparsed.
    const QByteArray padding = randomBytes(9 * 1024 * 1024);
    QByteArray notMp4 = randomBytes(4000);
    notMp4.replace(4, 4, "moov");
    const QByteArray bigVideo = video + padding;
    const QByteArray twoParts =
        "--Ax3WQkoke\r\nContent-Disposition: form-data; name=\"attachment\";"
        "filename=\"video.mp4\"\r\nContent-Type: video/mp4\r\n\r\n" +
        video +
        "\r\n--Ax3WQkoke\r\nContent-Disposition: form-data; "
        "name=\"extra\"\r\n\r\nx\r\n--Ax3WQkoke--\r\n";
    const QByteArray twoPartsBig = "--Ax3WQkoke\r\nContent-Disposition: form-data; "
                                   "name=\"attachment\";filename=\"video.mp4\"\r\n"
                                   "Content-Type: video/mp4\r\n\r\n" +
                                   bigVideo +
                                   "\r\n--Ax3WQkoke\r\nContent-Disposition: form-data; "
                                   "name=\"extra\"\r\n\r\nx\r\n--Ax3WQkoke--\r\n";

    for (const QString& service : {QString("plain"), QString("parsed")}) {
        const auto row = [&](const char* name) {
            return &(QTest::newRow(qPrintable(service + ": " + name)) << service);
        };
        *row("another field") << QByteArray("POST") << "/upload.php" << form
                              << multipart("file", "video.mp4", video) << 400;
        *row("another field, large") << QByteArray("POST") << "/upload.php" << form
                                     << multipart("file", "video.mp4", bigVideo) << 400;
        *row("two parts") << QByteArray("POST") << "/upload.php" << form << twoParts << 400;
        *row("two parts, large") << QByteArray("POST") << "/upload.php" << form << twoPartsBig
                                 << 400;
        *row("not an MP4") << QByteArray("POST") << "/upload.php" << form
                           << multipart("attachment", "video.mp4", notMp4) << 415;
        *row("not an MP4, large") << QByteArray("POST") << "/upload.php" << form
                                  << multipart("attachment", "video.mp4", padding) << 415;
        *row("path in file name") << QByteArray("POST") << "/upload.php" << form
                                  << multipart("attachment", "../../x.php", video) << 400;
        *row("path in file name, large") << QByteArray("POST") << "/upload.php" << form
                                         << multipart("attachment", "../x.mp4", bigVideo) << 400;
        *row("hidden file name") << QByteArray("POST") << "/upload.php" << form
                                 << multipart("attachment", ".htaccess", video) << 400;
        *row("GET") << QByteArray("GET") << "/upload.php" << QByteArray() << QByteArray() << 405;
        *row("not multipart") << QByteArray("POST") << "/upload.php"
                              << QByteArray("application/octet-stream") << video << 415;
        *row("bad width") << QByteArray("POST") << "/upload.php?width=abc&height=48" << form
                          << multipart("attachment", "video.mp4", video) << 400;
        *row("zero height") << QByteArray("POST") << "/upload.php?width=64&height=0" << form
                            << multipart("attachment", "video.mp4", video) << 400;
        *row("no closing boundary, large")
            << QByteArray("POST") << "/upload.php" << form
            << multipart("attachment", "video.mp4", bigVideo).chopped(20) << 400;
        *row("empty file") << QByteArray("POST") << "/upload.php" << form
                           << multipart("attachment", "video.mp4", QByteArray()) << 400;
    }
    QTest::newRow("small: too large")
        << "small" << QByteArray("POST") << "/upload.php" << form
        << multipart("attachment", "video.mp4", video + randomBytes(150000)) << 413;
    QTest::newRow("small: too large, large")
        << "small" << QByteArray("POST") << "/upload.php" << form
        << multipart("attachment", "video.mp4", bigVideo) << 413;
}

void UploadServiceTest::badUploadsStoreNothing() {
    QFETCH(QString, service);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    Service& s = service == "plain" ? plain : service == "small" ? small : parsed;
    const QStringList before = s.stored();
    QNetworkRequest request{QUrl(s.url(path))};
    if (!contentType.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    const Response r = method == "GET" ? finish(net.get(request)) : finish(net.post(request, body));
    QCOMPARE(r.status, status);
    QVERIFY(r.headers.value("content-type").startsWith("text/plain"));
    QVERIFY(!r.body.trimmed().isEmpty());
    QVERIFY(!r.body.startsWith("http"));
    QCOMPARE(s.stored(), before);
}

void UploadServiceTest::nothingOutsideTheVideosIsServed_data() {
    QTest::addColumn<QByteArray>("path");
    QTest::newRow("lib") << QByteArray("/lib.php");
    QTest::newRow("lib above the root") << QByteArray("/../lib.php");
    QTest::newRow("encoded lib above the root") << QByteArray("/%2e%2e/lib.php");
    QTest::newRow("template") << QByteArray("/conf/nginx-site.conf.in");
    QTest::newRow("run script") << QByteArray("/run-local.sh");
    QTest::newRow("faq folder escape") << QByteArray("/faq/../../lib.php");
    QTest::newRow("dot dot after video") << QByteArray("/video.php/../lib.php");
    QTest::newRow("encoded dot dot") << QByteArray("/video.php/..%2Flib.php");
    QTest::newRow("dot dot in id") << QByteArray("/video.php?id=../lib.php");
    QTest::newRow("another script") << QByteArray("/public/upload.php");
    QTest::newRow("dot dot out of storage") << QByteArray("/video.php/../../../etc/passwd");
    QTest::newRow("storage folder") << QByteArray("/storage/");
    QTest::newRow("unknown video") << QByteArray("/video.php/0123456789abcdef0123456789abcdef.mp4");
    QTest::newRow("upper case name")
        << QByteArray("/video.php/0123456789ABCDEF0123456789ABCDEF.mp4");
    QTest::newRow("symlink out of storage")
        << QByteArray("/video.php/ffffffffffffffffffffffffffffffff.mp4");
    QTest::newRow("root") << QByteArray("/");
    QTest::newRow("dot dot after files") << QByteArray("/files/../lib.php");
    QTest::newRow("encoded dot dot after files") << QByteArray("/files/..%2F..%2Flib.php");
    QTest::newRow("tus script itself") << QByteArray("/files.php");
    QTest::newRow("page script itself") << QByteArray("/page.php");
    QTest::newRow("deletion script itself") << QByteArray("/delete.php");
    QTest::newRow("dot dot after page") << QByteArray("/v/..%2F..%2Flib.php");
    QTest::newRow("page of a link out of storage")
        << QByteArray("/v/ffffffffffffffffffffffffffffffff");
    QTest::newRow("dot dot after poster") << QByteArray("/poster.php/../../lib.php");
    QTest::newRow("poster out of storage")
        << QByteArray("/poster.php/ffffffffffffffffffffffffffffffff.jpg");
    QTest::newRow("dot dot in oembed") << QByteArray("/oembed.php?url=/v/../../lib.php");
    QTest::newRow("readme") << QByteArray("/README.md");
}

void UploadServiceTest::nothingOutsideTheVideosIsServed() {
    QFETCH(QByteArray, path);
    // A link inside the storage folder to a file outside it must not be followed.
    const QString secret = temp.filePath("secret.txt");
    QFile file(secret);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("SECRET CONTENT");
    file.close();
    QFile::link(secret, plain.storage + "/ffffffffffffffffffffffffffffffff.mp4");

    const Response r =
        raw(plain.port, "GET " + path + " HTTP/1.1\r\nHost: " + plain.host().toLatin1() +
                            "\r\nConnection: close\r\n\r\n");
    // nginx itself refuses a path that climbs above the root (400); everything else is 404.
    QVERIFY2(r.status == 404 || r.status == 400, qPrintable(QString::number(r.status)));
    QVERIFY(!r.body.contains("<?php"));
    QVERIFY(!r.body.contains("clipnest"));
    QVERIFY(!r.body.contains("SECRET"));
    QVERIFY(!r.body.contains("root:"));
    QFile::remove(plain.storage + "/ffffffffffffffffffffffffffffffff.mp4");
}

void UploadServiceTest::linkFollowsTheAddressedHost() {
    const QByteArray body = multipart("attachment", "video.mp4", video);
    const auto request = [&](const QByteArray& hostLine, const QByteArray& extra) {
        return "POST /upload.php?width=64&height=48 HTTP/1.1\r\n" + hostLine +
               "Content-Type: multipart/form-data; boundary=Ax3WQkoke\r\nContent-Length: " +
               QByteArray::number(body.size()) + "\r\n" + extra + "Connection: close\r\n\r\n" +
               body;
    };
    Response r = raw(plain.port, request("Host: videos.example.org:8443\r\n", ""));
    QCOMPARE(r.status, 200);
    QVERIFY2(r.body.startsWith("http://videos.example.org:8443/v/"), r.body.constData());
    // A forged proto header is not believed unless the operator asks for it.
    r = raw(plain.port, request("Host: videos.example.org\r\n", "X-Forwarded-Proto: https\r\n"));
    QVERIFY2(r.body.startsWith("http://videos.example.org/v/"), r.body.constData());
    // A Host header that is no host name never makes it into a link.
    r = raw(plain.port, request("Host: evil.example/<script>\r\n", ""));
    QVERIFY2(r.status == 400 || r.body.startsWith("http://127.0.0.1:"), r.body.constData());
    QVERIFY(!r.body.contains("evil"));
    // Without a Host header (HTTP/1.0) the link names the address the client connected to.
    QByteArray old = request("", "");
    old.replace("HTTP/1.1", "HTTP/1.0");
    r = raw(plain.port, old);
    QCOMPARE(r.status, 200);
    QVERIFY2(r.body.startsWith("http://127.0.0.1:" + QByteArray::number(plain.port) + "/v/"),
             r.body.constData());
}

void UploadServiceTest::faqIsAPage() {
    const Response r = get(net, ServiceUrls::faqUrl(plain.host()).toString());
    QCOMPARE(r.status, 200);
    QVERIFY(r.headers.value("content-type").startsWith("text/html"));
    QVERIFY(r.body.contains("<h1>"));
}

void UploadServiceTest::nameInTheQueryToo() {
    const QString link = videoOf(uploadWithUploader(plain, video));
    QVERIFY2(link.startsWith("http://" + plain.host() + "/video.php/"), qPrintable(link));
    // Where a web server passes no path info, the name goes in the query.
    const QString name = link.section('/', -1);
    const Response back = get(net, plain.url("/video.php?id=" + name));
    QCOMPARE(back.status, 200);
    QCOMPARE(back.headers.value("content-type"), QByteArray("video/mp4"));
    QCOMPARE(back.body, video);
    QCOMPARE(get(net, plain.url("/video.php?id=" + name), "bytes=0-9").body, video.left(10));
    QCOMPARE(get(net, plain.url("/video.php?id=../lib.php")).status, 404);
    QCOMPARE(get(net, plain.url("/video.php")).status, 404);
}

void UploadServiceTest::hugeDeclaredBodyIsRefusedAndServiceGoesOn() {
    const QStringList before = plain.stored();
    // Declares 1 TiB and sends a little of it: refused on the declaration alone.
    const QByteArray head = "POST /upload.php HTTP/1.1\r\nHost: " + plain.host().toLatin1() +
                            "\r\nContent-Type: multipart/form-data; boundary=Ax3WQkoke\r\n"
                            "Content-Length: 1099511627776\r\nConnection: close\r\n\r\n" +
                            multipart("attachment", "video.mp4", video).left(500);
    const Response r = raw(plain.port, head);
    QCOMPARE(r.status, 413);
    QVERIFY2(r.body.contains("larger than"), r.body.constData());
    QCOMPARE(plain.stored(), before);
    // The service answers on, page and uploads alike.
    QCOMPARE(get(net, plain.url("/faq")).status, 200);
    const QString link = uploadWithUploader(plain, video);
    QVERIFY2(ServiceUrls::isAcceptedAnswer(link), qPrintable(link));
    // The instance with a small limit says its own limit.
    const Response smallRefusal =
        raw(small.port, "POST /upload.php HTTP/1.1\r\nHost: " + small.host().toLatin1() +
                            "\r\nContent-Type: multipart/form-data; boundary=Ax3WQkoke\r\n"
                            "Content-Length: 1099511627776\r\nConnection: close\r\n\r\n");
    QCOMPARE(smallRefusal.status, 413);
    QVERIFY2(smallRefusal.body.contains("100000 bytes"), smallRefusal.body.constData());
}

void UploadServiceTest::stalledDownloadsDoNotHoldOthersUp() {
    const QByteArray big = video + randomBytes(20 * 1024 * 1024);
    const QString link = videoOf(uploadWithUploader(plain, big));
    QVERIFY2(ServiceUrls::isAcceptedAnswer(link), qPrintable(link));
    const QByteArray path = QUrl(link).path().toLatin1();
    // More clients than php-fpm has workers ask for the video and then never read a byte.
    std::vector<std::unique_ptr<QTcpSocket>> stalled;
    for (int i = 0; i < 10; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->setReadBufferSize(1); // keeps the kernel's window from draining the answer
        socket->connectToHost(QHostAddress::LocalHost, plain.port);
        QVERIFY(socket->waitForConnected(10000));
        socket->write("GET " + path + " HTTP/1.1\r\nHost: " + plain.host().toLatin1() + "\r\n\r\n");
        QVERIFY(socket->waitForBytesWritten(10000));
        stalled.push_back(std::move(socket));
    }
    QTest::qWait(500); // let the service start answering them all
    // Others are served meanwhile: the page, another download, an upload.
    QElapsedTimer clock;
    clock.start();
    const Response faq = get(net, plain.url("/faq"));
    const qint64 faqMs = clock.elapsed();
    QCOMPARE(faq.status, 200);
    clock.restart();
    const QString other = uploadWithUploader(plain, video);
    QVERIFY2(ServiceUrls::isAcceptedAnswer(other), qPrintable(other));
    QCOMPARE(get(net, videoOf(other)).body, video);
    const qint64 othersMs = clock.elapsed();
    qInfo("with %zu stalled downloads: /faq took %lld ms, an upload and its download %lld ms",
          stalled.size(), faqMs, othersMs);
}

void UploadServiceTest::parallelUploadsAreStoredIntact() {
    constexpr int Count = 20;
    const QStringList before = plain.videos();
    std::vector<std::unique_ptr<HttpUploader>> uploaders;
    std::vector<std::unique_ptr<QSignalSpy>> done;
    std::vector<std::unique_ptr<QSignalSpy>> failed;
    QSet<QByteArray> sums;
    for (int i = 0; i < Count; ++i) {
        QByteArray data = video + randomBytes(20 * 1024 * 1024);
        sums.insert(sha1(data));
        uploaders.push_back(std::make_unique<HttpUploader>());
        // The service works through the uploads a few at a time: on a busy machine the last
        // ones may wait longer for their answer than the program's default patience.
        uploaders.back()->setStallTimeout(kPatienceMs);
        done.push_back(
            std::make_unique<QSignalSpy>(uploaders.back().get(), &HttpUploader::finished));
        failed.push_back(
            std::make_unique<QSignalSpy>(uploaders.back().get(), &HttpUploader::error));
        uploaders.back()->upload(ServiceUrls::uploadUrl(plain.host(), 64, 48), data, "attachment",
                                 "video.mp4", "video/mp4", "Ax3WQkoke");
    }
    QSet<QString> links;
    for (int i = 0; i < Count; ++i) {
        QTRY_VERIFY_WITH_TIMEOUT(!done[i]->isEmpty() || !failed[i]->isEmpty(), 240000);
        if (!failed[i]->isEmpty())
            QFAIL(qPrintable(failed[i]->at(0).at(0).toString()));
        links.insert(done[i]->at(0).at(0).toString());
    }
    QCOMPARE(links.size(), Count);
    QStringList added = plain.videos();
    for (const QString& name : before)
        added.removeAll(name);
    QCOMPARE(added.size(), Count);
    QSet<QByteArray> storedSums;
    for (const QString& name : added) {
        QVERIFY(links.contains("http://" + plain.host() + "/v/" + name.chopped(4)));
        QFile file(plain.storage + "/" + name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        storedSums.insert(sha1(file.readAll()));
    }
    QCOMPARE(storedSums, sums);
}

void UploadServiceTest::crossOriginUploadsAreRefused_data() {
    QTest::addColumn<QByteArray>("headers");
    QTest::addColumn<int>("status");
    const QByteArray own = "http://" + plain.host().toLatin1();
    QTest::newRow("another origin") << QByteArray("Origin: http://attacker.example\r\n") << 403;
    QTest::newRow("another port") << QByteArray("Origin: http://127.0.0.1:1\r\n") << 403;
    QTest::newRow("https of the same host") << "Origin: https://" + plain.host().toLatin1() + "\r\n"
                                            << 403;
    QTest::newRow("opaque origin") << QByteArray("Origin: null\r\n") << 403;
    QTest::newRow("cross-site") << QByteArray("Sec-Fetch-Site: cross-site\r\n") << 403;
    QTest::newRow("same-site") << QByteArray("Sec-Fetch-Site: same-site\r\n") << 403;
    QTest::newRow("own origin, cross-site")
        << "Origin: " + own + "\r\nSec-Fetch-Site: cross-site\r\n"
        << 403;
    QTest::newRow("own origin") << "Origin: " + own + "\r\nSec-Fetch-Site: same-origin\r\n" << 200;
    QTest::newRow("typed by the user") << QByteArray("Sec-Fetch-Site: none\r\n") << 200;
}

void UploadServiceTest::crossOriginUploadsAreRefused() {
    QFETCH(QByteArray, headers);
    QFETCH(int, status);
    const QStringList before = plain.stored();
    const Response r =
        raw(plain.port, uploadRequest(plain, headers, multipart("attachment", "video.mp4", video)));
    QCOMPARE(r.status, status);
    if (status == 403) {
        QVERIFY2(r.body.contains("other web sites"), r.body.constData());
        QCOMPARE(plain.stored(), before);
    } else {
        QCOMPARE(plain.stored().size(), before.size() + 1);
    }
}

void UploadServiceTest::storageCapAnswers507() {
    // 1,000,000 bytes in all: three videos of 300,000 fit, a fourth does not.
    const QByteArray data = video + randomBytes(300000 - video.size());
    for (int i = 0; i < 3; ++i) {
        const QString link = uploadWithUploader(capped, data);
        QVERIFY2(ServiceUrls::isAcceptedAnswer(link), qPrintable(link));
    }
    const QStringList before = capped.stored();
    QCOMPARE(before.size(), 3);
    const Response r =
        raw(capped.port, uploadRequest(capped, {}, multipart("attachment", "video.mp4", data)));
    QCOMPARE(r.status, 507);
    QVERIFY2(r.body.contains("no room") && r.body.contains("1000000"), r.body.constData());
    QCOMPARE(capped.stored(), before);
    // Room again once the operator removes a video.
    QVERIFY(QFile::remove(capped.storage + "/" + before.first()));
    QVERIFY(ServiceUrls::isAcceptedAnswer(uploadWithUploader(capped, data)));
}

void UploadServiceTest::orphanedIncomingFilesAreRemoved() {
    const QString old = plain.storage + "/incoming-0123456789abcdef0123456789abcdef";
    const QString fresh = plain.storage + "/incoming-fedcba9876543210fedcba9876543210";
    for (const QString& name : {old, fresh}) {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(randomBytes(1000));
        file.close();
    }
    {
        QFile file(old);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3700),
                                 QFileDevice::FileModificationTime));
    }
    QVERIFY(QFile::exists(old));
    QVERIFY(ServiceUrls::isAcceptedAnswer(uploadWithUploader(plain, video)));
    QVERIFY(!QFile::exists(old));
    // One written to within the hour may belong to an upload under way.
    QVERIFY(QFile::exists(fresh));
    QFile::remove(fresh);
}

void UploadServiceTest::tokensGuardUploads() {
    const QByteArray body = multipart("attachment", "video.mp4", video);
    const QStringList before = guarded.stored();
    for (const QByteArray& headers :
         {QByteArray(), QByteArray("Authorization: Bearer wrong-token\r\n"),
          QByteArray("Authorization: Bearer first-token-123\r\n"),
          QByteArray("Authorization: Basic Zmlyc3QtdG9rZW4tMTIzNA==\r\n"),
          QByteArray("Authorization: Bearer # who may upload\r\n")}) {
        const Response r = raw(guarded.port, uploadRequest(guarded, headers, body));
        QVERIFY2(r.status == 401, headers.constData());
        QVERIFY2(r.body.contains("Service token"), r.body.constData());
    }
    QCOMPARE(guarded.stored(), before);
    for (const QByteArray& token :
         {QByteArray("first-token-1234"), QByteArray("second/token+5678")}) {
        const Response r = raw(
            guarded.port, uploadRequest(guarded, "Authorization: Bearer " + token + "\r\n", body));
        QCOMPARE(r.status, 200);
        QVERIFY(r.body.startsWith("http://"));
    }
    // The program's uploader: refused with the service's own words without a token, taken with.
    HttpUploader uploader;
    QSignalSpy finished(&uploader, &HttpUploader::finished);
    QSignalSpy failures(&uploader, &HttpUploader::failed);
    uploader.upload(ServiceUrls::uploadUrl(guarded.host(), 64, 48), video, "attachment",
                    "video.mp4", "video/mp4", "Ax3WQkoke");
    QVERIFY(failures.wait(60000));
    const auto failure = failures.at(0).at(0).value<UploadFailure>();
    QCOMPARE(failure.httpStatus, 401);
    QVERIFY2(failure.message.contains("needs an access token"), qPrintable(failure.message));
    uploader.setServiceToken("second/token+5678");
    uploader.upload(ServiceUrls::uploadUrl(guarded.host(), 64, 48), video, "attachment",
                    "video.mp4", "video/mp4", "Ax3WQkoke");
    QVERIFY(finished.wait(60000));
    QCOMPARE(guarded.stored().size(), before.size() + 3);
    // Downloads need no token: links are meant to be shared.
    QCOMPARE(get(net, guarded.url("/video.php/" + guarded.stored().first())).body, video);
}

QTEST_GUILESS_MAIN(UploadServiceTest)
#include "tst_upload_service.moc"
