// What an upload service answers: the body of a successful upload (the link), the status, type
// and body of a refusal with where it redirects, and the service address the user typed.
#include "FuzzCheck.h"
#include "upload/ServiceUrls.h"
#include "upload/UploadFailure.h"

#include <QUrl>

namespace {

void checkLinkAnswer(const QByteArray& body) {
    const ServiceUrls::CheckedAnswer checked = ServiceUrls::checkAnswer(body);
    if (checked.problem != ServiceUrls::AnswerProblem::None)
        return;
    // What reaches the clipboard and the history: a plain link of URI characters, within bounds.
    FUZZ_CHECK(ServiceUrls::isAcceptedAnswer(checked.link));
    FUZZ_CHECK(checked.link.toUtf8().size() <= ServiceUrls::kMaxLinkBytes);
    FUZZ_CHECK(checked.link.startsWith(QLatin1String("http://")) ||
               checked.link.startsWith(QLatin1String("https://")));
    for (const QChar c : checked.link) {
        FUZZ_CHECK(c.unicode() > 0x20 && c.unicode() < 0x7f);
        FUZZ_CHECK(c != QLatin1Char('"') && c != QLatin1Char('<') && c != QLatin1Char('>') &&
                   c != QLatin1Char('`') && c != QLatin1Char('\\'));
    }
    FUZZ_CHECK(!QUrl(checked.link, QUrl::TolerantMode).host().isEmpty());
}

void checkRefusal(const QByteArray& input) {
    if (input.size() < 2)
        return;
    const int status = 300 + ((uchar(input[0]) << 8) | uchar(input[1])) % 300;
    const QByteArray rest = input.mid(2);
    // The content type up to the first line break, then where a redirect points, then the body.
    const QList<QByteArray> parts = rest.split('\n');
    const QByteArray contentType = parts.value(0);
    const QUrl location(QString::fromUtf8(parts.value(1)), QUrl::TolerantMode);
    const QByteArray body =
        rest.mid(qMin(rest.size(), contentType.size() + parts.value(1).size() + 2));
    const UploadContext context{
        QUrl(QStringLiteral("http://user:secret@127.0.0.1:8080/upload.php")),
        QStringLiteral("/home/u/.config/clipnest/clipnest.conf")};
    const UploadFailure failure =
        UploadFailures::forStatus(context, status, body, contentType, location);
    FUZZ_CHECK(!failure.message.isEmpty());
    FUZZ_CHECK(fuzz::isShowable(failure.message));
    // The user's password never reaches a message.
    FUZZ_CHECK(!failure.message.contains(QLatin1String("secret")) || body.contains("secret") ||
               parts.value(1).contains("secret"));
    FUZZ_CHECK(failure.message.size() < 4096);
}

void checkServiceAddress(const QByteArray& typed) {
    const QString host = QString::fromUtf8(typed);
    const QString base = ServiceUrls::serviceBase(host);
    if (base.isEmpty())
        return;
    const QUrl upload = ServiceUrls::uploadUrl(host, 640, 480);
    FUZZ_CHECK(upload.isValid());
    FUZZ_CHECK(upload.scheme() == QLatin1String("http") ||
               upload.scheme() == QLatin1String("https"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArray input = fuzz::bytes(data + 1, size - 1);
    switch (data[0] % 3) {
    case 0:
        checkLinkAnswer(input);
        break;
    case 1:
        checkRefusal(input);
        break;
    default:
        checkServiceAddress(input);
        break;
    }
    return 0;
}
