#include "printing/cups_client.h"

#include <cups/cups.h>

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <iterator>
#include <mutex>
#include <thread>

namespace printing {

namespace {

QString unreachable()
{
    return QStringLiteral("il servizio di stampa non risponde");
}

// A connection to the scheduler, closed however the caller leaves. Connecting waits at most
// connectMs. libcups waits again and again for a scheduler that took the request and never
// answers, and connects again after a failure; so a watchdog shuts the connection down when
// the time for the whole exchange is up, and keeps doing so until the call gives up.
class Connection {
public:
    Connection(const CupsTimeouts &t, int answers)
    {
        http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, t.connectMs, nullptr);
        if (!http)
            return;
        // Returning 0 from the callback gives up each wait when its time is up.
        httpSetTimeout(
            http, t.answerMs / 1000.0, [](http_t *, void *) { return 0; }, nullptr);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(t.answerMs) * answers;
        watchdog_ = std::thread([this, deadline] {
            std::unique_lock lock(mutex_);
            if (done_.wait_until(lock, deadline, [this] { return finished_; }))
                return;
            timedOut_ = true;
            // libcups connects again after a failure; each new attempt is cut short too.
            do
                httpShutdown(http);
            while (!done_.wait_for(lock, std::chrono::milliseconds(100), [this] { return finished_; }));
        });
    }
    ~Connection()
    {
        if (watchdog_.joinable()) {
            {
                const std::lock_guard lock(mutex_);
                finished_ = true;
            }
            done_.notify_one();
            watchdog_.join();
        }
        if (http)
            httpClose(http);
    }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    http_t *http = nullptr;
    // The scheduler did not answer in time and the connection was cut.
    bool timedOut() const { return timedOut_; }

private:
    std::atomic<bool> timedOut_ = false;
    std::thread watchdog_;
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
};

QString lastError()
{
    const char *text = cupsLastErrorString();
    return text ? QString::fromUtf8(text) : QString();
}

// A refusal of the scheduler in words for the user.
QString refusal(const QString &queue)
{
    switch (cupsLastError()) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        return QStringLiteral("la coda di stampa \"%1\" non accetta lavori").arg(queue);
    case IPP_STATUS_ERROR_NOT_FOUND:
        return QStringLiteral("la stampante \"%1\" non è più installata").arg(queue);
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
    case IPP_STATUS_ERROR_INTERNAL:
        if (lastError().contains(QLatin1String("timed out"), Qt::CaseInsensitive))
            return unreachable();
        break;
    default:
        break;
    }
    const QString why = lastError();
    return why.isEmpty() ? QStringLiteral("il lavoro di stampa non è stato accettato")
                         : QStringLiteral("il lavoro di stampa non è stato accettato (%1)").arg(why);
}

// One request on the connection, answered or not; the caller owns the answer.
ipp_t *ask(http_t *http, ipp_op_t operation, const char *resource, const std::function<void(ipp_t *)> &fill = {})
{
    ipp_t *request = ippNewRequest(operation);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    if (fill)
        fill(request);
    return cupsDoRequest(http, request, resource); // takes the request
}

QString stringOf(ipp_attribute_t *a)
{
    const char *text = a ? ippGetString(a, 0, nullptr) : nullptr;
    return text ? QString::fromUtf8(text) : QString();
}

} // namespace

// The queues and the default are asked for in plain requests on this one connection: libcups'
// own lists of destinations open connections of their own, which nothing would cut short.
QueueList listQueues(const CupsTimeouts &timeouts)
{
    QueueList list;
    const Connection c(timeouts, 2);
    if (!c.http) {
        list.reason = unreachable();
        return list;
    }
    ipp_t *printers = ask(c.http, IPP_OP_CUPS_GET_PRINTERS, "/", [](ipp_t *request) {
        static const char *const wanted[] = {"printer-name", "media-default", "media-supported", "printer-state"};
        ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(std::size(wanted)),
                      nullptr, wanted);
    });
    // No queue at all is an answer too; anything else that failed is a scheduler not heard.
    if (!printers && (c.timedOut() || cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND)) {
        list.reason = unreachable();
        return list;
    }
    list.reached = true;
    if (printers) {
        QString name, media;
        QStringList supported;
        bool stopped = false;
        auto record = [&] {
            if (!name.isEmpty()) {
                list.names << name;
                if (!media.isEmpty())
                    list.paper.insert(name, media);
                if (!supported.isEmpty())
                    list.media.insert(name, supported);
                if (stopped)
                    list.stopped << name;
            }
            name.clear();
            media.clear();
            supported.clear();
            stopped = false;
        };
        for (ipp_attribute_t *a = ippFirstAttribute(printers); a; a = ippNextAttribute(printers)) {
            if (!ippGetName(a)) { // a separator between two printers
                record();
                continue;
            }
            if (ippGetGroupTag(a) != IPP_TAG_PRINTER)
                continue;
            if (qstrcmp(ippGetName(a), "printer-name") == 0) {
                name = stringOf(a);
            } else if (qstrcmp(ippGetName(a), "media-default") == 0) {
                media = stringOf(a);
            } else if (qstrcmp(ippGetName(a), "media-supported") == 0) {
                for (int i = 0; i < ippGetCount(a); ++i)
                    if (const char *each = ippGetString(a, i, nullptr))
                        supported << QString::fromUtf8(each);
            } else if (qstrcmp(ippGetName(a), "printer-state") == 0) {
                stopped = ippGetInteger(a, 0) == IPP_PSTATE_STOPPED;
            }
        }
        record();
        ippDelete(printers);
    }
    // The user's own choice of default, as every printing program honours it, else the system's.
    for (const char *variable : {"LPDEST", "PRINTER"}) {
        const QString named = qEnvironmentVariable(variable);
        if (!named.isEmpty() && list.names.contains(named)) {
            list.defaultName = named;
            return list;
        }
    }
    if (ipp_t *fallback = ask(c.http, IPP_OP_CUPS_GET_DEFAULT, "/")) {
        list.defaultName = stringOf(ippFindAttribute(fallback, "printer-name", IPP_TAG_NAME));
        ippDelete(fallback);
    }
    return list;
}

Submission submitPdf(const QString &queue, const QString &title, const QByteArray &pdf, const QString &media,
                     const CupsTimeouts &timeouts)
{
    Submission s;
    // One request carrying the document, then its answer.
    const Connection c(timeouts, 3);
    if (!c.http) {
        s.reason = unreachable();
        return s;
    }
    const QByteArray name = queue.toUtf8();
    const QByteArray document = title.toUtf8();
    const QByteArray paper = media.toUtf8();
    const QByteArray resource = "/printers/" + name;
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     name.constData());
    ipp_t *request = ippNewRequest(IPP_OP_PRINT_JOB);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, document.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, CUPS_FORMAT_PDF);
    ippAddString(request, IPP_TAG_JOB, IPP_TAG_KEYWORD, "print-color-mode", nullptr, "color");
    if (!paper.isEmpty())
        ippAddString(request, IPP_TAG_JOB, IPP_TAG_KEYWORD, "media", nullptr, paper.constData());
    ipp_t *answer = nullptr;
    // The length announced is that of the whole body: the request, then the document.
    const size_t length = ippLength(request) + size_t(pdf.size());
    // Once the last byte of the document has left, the scheduler holds a whole request and may
    // make a job of it even if its answer never reaches us; before that, it has nothing to
    // print.
    const bool sent = cupsSendRequest(c.http, request, resource.constData(), length) == HTTP_STATUS_CONTINUE
                      && cupsWriteRequestData(c.http, pdf.constData(), size_t(pdf.size())) == HTTP_STATUS_CONTINUE
                      && httpFlushWrite(c.http) >= 0;
    if (sent)
        answer = cupsGetResponse(c.http, resource.constData());
    ippDelete(request);
    if (!answer || cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
        // No answer at all is a scheduler not heard, whatever libcups last noted.
        s.reason = c.timedOut() || !answer ? unreachable() : refusal(queue);
        s.unanswered = sent && !answer;
        ippDelete(answer);
        return s;
    }
    s.jobId = ippGetInteger(ippFindAttribute(answer, "job-id", IPP_TAG_INTEGER), 0);
    ippDelete(answer);
    s.accepted = s.jobId > 0;
    if (!s.accepted)
        s.reason = refusal(queue);
    return s;
}

std::optional<QList<bool>> jobsWaiting(const QList<int> &ids, const CupsTimeouts &timeouts)
{
    const Connection c(timeouts, int(ids.size()) + 1);
    if (!c.http)
        return std::nullopt;
    QList<bool> waiting;
    for (const int id : ids) {
        char uri[HTTP_MAX_URI];
        httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/jobs/%d", id);
        ipp_t *answer = ask(c.http, IPP_OP_GET_JOB_ATTRIBUTES, "/jobs/", [&uri](ipp_t *request) {
            ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
            ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-state");
        });
        if (!answer)
            return std::nullopt;
        const int state = ippGetInteger(ippFindAttribute(answer, "job-state", IPP_TAG_ENUM), 0);
        ippDelete(answer);
        if (state == 0)
            return std::nullopt;
        waiting << (state < IPP_JSTATE_CANCELED);
    }
    return waiting;
}

} // namespace printing
