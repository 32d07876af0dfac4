#pragma once
// What the news and update dialogs share about talking to the maker's site:
// requests with a transfer timeout, replies that count only when they succeeded,
// the UTF-16 text of the feed files and bounded PNG pictures.
#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

namespace OnlineFetch {

// Colour tag of the online services' log lines.
constexpr const char *Tag = "\033[38;5;213m";

// A picture larger than this on either side is not decoded.
constexpr int MaxPictureSide = 4096;
// Largest reply body read at all (pictures).
constexpr qint64 MaxBodyBytes = 32 * 1024 * 1024;
// Largest feed or notice file: real ones are a few kilobytes.
constexpr qint64 MaxFeedBytes = 256 * 1024;
// A feed's text is logged up to this many characters (real feeds are shorter).
constexpr int MaxLoggedChars = 4096;
// Idle limit (no data for this long) and limit for the whole reply.
constexpr int DefaultTimeoutMs = 15000;
constexpr int DefaultDeadlineMs = 30000;

// GET of an https address that follows redirects (never from https to http).
// The reply is aborted after the idle timeout, at the deadline for the whole
// reply, when it announces more than maxBytes and once it has brought more.
// Any other scheme is refused with a log line: the reply ends at once with an
// error, through the manager's finished signal like any other.
QNetworkReply *get(QNetworkAccessManager &manager, const QString &address, qint64 maxBytes = MaxBodyBytes);
// The body of a reply that ended without error and with status 200, else empty.
// The reply is released.
QByteArray body(QNetworkReply *reply);
// UTF-16 text: a byte-order mark picks the byte order and is dropped; little-endian
// without one; an odd last byte is ignored.
QString decodeUtf16(const QByteArray &bytes);
// A PNG of at most maxSide pixels a side; a null image otherwise.
QImage decodePng(const QByteArray &bytes, int maxSide = MaxPictureSide);
// For worker threads: GET and wait on a local event loop for a body of at most
// maxBytes (larger transfers are aborted). The body of a reply that ended
// without error and with status 200, else empty; lastModified, when given,
// gets the reply's Last-Modified header (invalid without one).
QByteArray fetch(QNetworkAccessManager &manager, const QString &address, qint64 maxBytes,
                 QDateTime *lastModified = nullptr);
// The services' clock (a test can set it through AppServices::setClock).
QDateTime now();

// Seams for tests: the idle timeout and the deadline for the whole reply in
// milliseconds; 0 restores the default.
void setTransferTimeout(int ms);
void setDeadline(int ms);

} // namespace OnlineFetch
